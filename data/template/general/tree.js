// The project menu of a report with several projects. menu.js, which the report writes beside
// this file, describes the menu with gFld, gLnk and insDoc and sets a few globals; once the page
// has loaded, the menu is drawn as plain links that open in the report frame. Nothing here
// reaches into another frame: every file of a report is a document of its own.
"use strict";

var rightframe = "basefrm";
var AutoClose = 1;
var USETEXTLINKS = 1;
var STARTALLOPEN = 0;
var ICONPATH = "";
var foldersTree = null;

// A folder; its description may hold markup such as <p>…</p>, of which only the text is shown.
function gFld(description, hreference) {
    return { isFolder: true, desc: String(description), link: hreference ? String(hreference) : "", children: [] };
}

// A document link. target "R" opens it in the report frame, "B" in a new window, "T" in the
// whole window, "S" in the menu frame.
function gLnk(target, description, linkData) {
    return { isFolder: false, target: String(target), desc: String(description), link: String(linkData) };
}

function insDoc(parentFolder, document) {
    if (parentFolder && parentFolder.children)
        parentFolder.children.push(document);
    return document;
}

function insFld(parentFolder, childFolder) {
    return insDoc(parentFolder, childFolder);
}

(function () {
    // Descriptions come as HTML; parsed into an inert document they give their plain text.
    function textOf(html) {
        var doc = new DOMParser().parseFromString(html, "text/html");
        return (doc.body.textContent || "").trim();
    }

    function targetOf(code) {
        switch (code) {
        case "B": return "_blank";
        case "T": return "_top";
        case "S": return "_self";
        default: return typeof rightframe === "string" && rightframe ? rightframe : "basefrm";
        }
    }

    function icon(name, alt) {
        var img = document.createElement("img");
        img.src = (typeof ICONPATH === "string" ? ICONPATH : "") + name;
        img.alt = alt;
        img.width = 16;
        img.height = 16;
        return img;
    }

    function makeLink(text, href, target) {
        var a = document.createElement(href ? "a" : "span");
        a.textContent = text;
        if (href) {
            a.href = href;
            a.target = target;
        }
        return a;
    }

    function buildList(folder, open) {
        var list = document.createElement("ul");
        list.hidden = !open;
        folder.children.forEach(function (item) {
            var li = document.createElement("li");
            if (item.isFolder) {
                var row = document.createElement("div");
                row.className = "folder";
                row.appendChild(icon("ftv2folderopen.gif", ""));
                var label = makeLink(textOf(item.desc), item.link, targetOf("R"));
                row.appendChild(label);
                var sub = buildList(item, STARTALLOPEN === 1);
                row.addEventListener("click", function (event) {
                    if (event.target.tagName === "A")
                        return;
                    if (AutoClose === 1 && sub.hidden) {
                        Array.prototype.forEach.call(list.querySelectorAll(":scope > li > ul"), function (other) {
                            other.hidden = true;
                        });
                    }
                    sub.hidden = !sub.hidden;
                });
                li.appendChild(row);
                li.appendChild(sub);
            } else {
                li.className = "doc";
                li.appendChild(icon("ftv2doc.gif", ""));
                var text = textOf(item.desc);
                var a = makeLink(USETEXTLINKS === 0 ? "" : text, item.link, targetOf(item.target));
                if (USETEXTLINKS === 0)
                    a.setAttribute("aria-label", text);
                li.appendChild(a);
            }
            list.appendChild(li);
        });
        return list;
    }

    function markCurrent(nav, link) {
        Array.prototype.forEach.call(nav.querySelectorAll("a.current"), function (a) {
            a.classList.remove("current");
        });
        link.classList.add("current");
    }

    function draw() {
        var nav = document.getElementById("menuTree");
        if (!nav || !foldersTree)
            return;
        var root = document.createElement("div");
        root.className = "folder";
        root.appendChild(icon("ftv2folderopen.gif", ""));
        root.appendChild(makeLink(textOf(foldersTree.desc), foldersTree.link, targetOf("R")));
        nav.appendChild(root);
        nav.appendChild(buildList(foldersTree, true));
        nav.addEventListener("click", function (event) {
            if (event.target.tagName === "A")
                markCurrent(nav, event.target);
        });
        var first = nav.querySelector("li.doc a");
        if (first)
            first.classList.add("current");
    }

    if (document.readyState === "loading")
        document.addEventListener("DOMContentLoaded", draw);
    else
        draw();
})();
