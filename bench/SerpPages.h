// Result pages for the parser benchmark, made the same way at every run: a full page of 100
// marked results with 3 top and 7 side ads (about 300 KB), and a 1 MiB page of blocks and tags
// that open and never close, which a plain backtracking search rescans from every opening, after
// one block of thousands of tiny top ads.
#pragma once

#include <iterator>
#include <string>

namespace serp {

inline std::string Num(int n) { return std::to_string(n); }

// Words with a few tags and non-ASCII letters, as snippets have them.
inline std::string Snippet(int seed, size_t bytes) {
    static const char* const words[] = {"running",
                                        "shoes",
                                        "<b>trail</b>",
                                        "caf\xC3\xA9",
                                        "price",
                                        "\xE2\x82\xAC"
                                        "49",
                                        "delivery",
                                        "<em>men's</em>",
                                        "women's",
                                        "size",
                                        "guide",
                                        "review",
                                        "&amp;",
                                        "best"};
    std::string out;
    for (int i = seed; out.size() < bytes; ++i)
        out +=
            std::string(words[static_cast<size_t>(i * 7 + seed) % std::size(words)]) + (i % 11 == 0 ? " ...<br>" : " ");
    return out;
}

inline std::string MakeNormalPage() {
    std::string page = "<!doctype html><html><head><title>running shoes - Search</title><style>";
    for (int i = 0; page.size() < 24000; ++i)
        page += ".c" + Num(i) + "{margin:0 " + Num(i % 9) + "px;color:#" + Num(100 + i % 800) + "}\n";
    page += "</style><script>";
    for (int i = 0; page.size() < 48000; ++i)
        page += "function f" + Num(i) + "(a){return a&&a.length>" + Num(i % 13) + "?a[0]:null}\n";
    page += "</script></head><body><div id=header><form action=/search><input name=q value=\"running "
            "shoes\"></form></div>\n"
            "<p id=resultStats>Results <b>1</b> - <b>100</b> of about <b>12,300,000</b> for <b>running shoes</b>. "
            "(<b>0.21</b> seconds)</p>\n<div id=tads><h2>Sponsored Links</h2><ol>";
    for (int i = 1; i <= 3; ++i)
        page += "<li><h3><a id=pa" + Num(i) + " href=\"/aclk?sa=l&amp;ai=Cx" + Num(i * 7919) +
                "&amp;adurl=http://shop" + Num(i) + ".example/\">Top ad " + Num(i) +
                " <b>Running Shoes</b></a></h3><cite>www.shop" + Num(i) + ".example</cite>&nbsp; &nbsp; &nbsp; " +
                Snippet(i, 60) + "\n" + Snippet(i + 1, 40) + "\n";
    page += "</ol></div>\n<div id=res><ol>\n";
    for (int i = 1; i <= 100; ++i)
        page += "<!--m--><li class=g><h3 class=r><a href=\"http://site" + Num(i) + ".example/path/" + Num(i) +
                "\" class=l onmousedown=\"return rwt(this,'','','res','" + Num(i) + "','AFQjCNH" + Num(i * 104729) +
                "')\">Result " + Num(i) + " about <em>running shoes</em></a></h3><div class=s><div class=f>" +
                Snippet(i, 1700) + "</div><cite>site" + Num(i) +
                ".example/path/</cite> - <span class=gl><a href=\"/search?q=cache:" + Num(i) +
                "\">Cached</a> - <a href=\"/search?q=related:" + Num(i) + "\">Similar</a></span><span class=a>site" +
                Num(i) + ".example/path/" + Num(i) + "</span></div><!--n-->\n";
    page += "</ol></div>\n<div id=rhs><h2>Sponsored Links</h2><ol>";
    for (int i = 1; i <= 7; ++i)
        page += "<li><h3><a id=an" + Num(i) + " href=\"/aclk?sa=l&amp;ai=Dx" + Num(i * 6007) + "\">Side ad " + Num(i) +
                "</a></h3>" + Snippet(i + 3, 50) + "<br>\n" + Snippet(i + 5, 30) + "<br><cite>side" + Num(i) +
                ".example/shoes</cite></li>\n";
    page += "</ol></div>\n<div id=nav><table><tr><td><span>1</span></td>";
    for (int i = 2; i <= 10; ++i)
        page += "<td><a href=\"/search?q=running+shoes&amp;start=" + Num((i - 1) * 100) + "\">" + Num(i) + "</a></td>";
    page += "<td><a href=\"/search?q=running+shoes&amp;start=100\"><span>Next</span></a></td></tr></table></div>\n";
    while (page.size() < 300000)
        page += "<div class=footer>" + Snippet(static_cast<int>(page.size() % 97), 400) + "</div>\n";
    return page + "</body></html>\n";
}

// Every pattern's opening, again and again, and none of their closing texts, after a block of
// ads that does close.
inline std::string MakeAdversarialPage() {
    constexpr size_t kSize = 1048576;
    const std::string end = "</body></html>\n";
    std::string page = "<html><body><p id=resultStats><!--m-->";
    // A marked block of result heads whose tags never end.
    for (int i = 0; page.size() < 100000; ++i)
        page += "<h3 class=r><a href=/u" + Num(i) + " title=open ";
    page += "<!--n-->";
    // A block of thousands of tiny top ads closed only at its end: each ad ends at the next
    // "<li", and no search for the block's one "</ol" may run on from each of them.
    page += "<ol>";
    for (int i = 1; page.size() < 300000; ++i)
        page += "<a id=pa" + Num(i) + ">t</a></h3><cite>c</cite>&nbsp; &nbsp; &nbsp; d<li>";
    page += "</ol>";
    for (int i = 0;; ++i) {
        const std::string unit = "<!--m--><li>\n<div class=g><h3 class=r><a href=\"/u" + Num(i) + "\">open title " +
                                 Num(i) + "<a id=pa1 href=x><a id=pa" + Num(i) + "><a id=an1 href=x><a id=an" + Num(i) +
                                 "><span class=a>" + Snippet(i, 8000) + "<p id=resultStats><table><br><div class=x>\n";
        if (page.size() + unit.size() + end.size() > kSize)
            break;
        page += unit;
    }
    page.resize(kSize - end.size(), ' ');
    return page + end;
}

} // namespace serp
