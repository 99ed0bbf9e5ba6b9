#include "engine/DownloadBrowserWnd.h"

#include <curl/curl.h>
#include <iconv.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <array>
#include <cerrno>
#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>

#include "lib/src/Tovan/Log.h"
#include "platform/Clock.h"
#include "platform/Utf.h"

namespace {

CURL* Easy(void* handle) { return static_cast<CURL*>(handle); }
CURLM* Multi(void* handle) { return static_cast<CURLM*>(handle); }
xmlNode* Node(void* node) { return static_cast<xmlNode*>(node); }
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
const xmlChar* X(const std::string& text) { return X(text.c_str()); }

// Only these two schemes are ever fetched, whatever a page links to.
bool IsHttpUrl(std::string_view url) {
    const std::string head = LoweredAscii(url.substr(0, 8));
    return head.starts_with("http://") || head.starts_with("https://");
}

// One cookie store for every browser of the process, so that a captcha answered by one worker
// lets all of them through. Never destroyed: browsers may outlive any static object.
class CSharedCookies {
public:
    CSharedCookies() {
        m_hShare = curl_share_init();
        if (!m_hShare) {
            VARNOLT_LOG_ERROR("curl_share_init failed");
            return;
        }
        curl_share_setopt(m_hShare, CURLSHOPT_LOCKFUNC, static_cast<curl_lock_function>(&CSharedCookies::Lock));
        curl_share_setopt(m_hShare, CURLSHOPT_UNLOCKFUNC, static_cast<curl_unlock_function>(&CSharedCookies::Unlock));
        curl_share_setopt(m_hShare, CURLSHOPT_USERDATA, this);
        curl_share_setopt(m_hShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }

    CURLSH* Handle() const { return m_hShare; }

private:
    static std::mutex* LockOf(curl_lock_data data, void* self) {
        auto* store = static_cast<CSharedCookies*>(self);
        const size_t i = static_cast<size_t>(data);
        return i < store->m_locks.size() ? &store->m_locks[i] : &store->m_locks[0];
    }
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) { LockOf(data, self)->lock(); }
    static void Unlock(CURL*, curl_lock_data data, void* self) { LockOf(data, self)->unlock(); }

    CURLSH* m_hShare = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> m_locks;
};

constexpr uint32_t kSliceMs = 10;

CURLSH* SharedCookies() {
    static CSharedCookies* store = new CSharedCookies();
    return store->Handle();
}

void InitHtmlParser() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The charset parameter of a Content-Type value, lower case; empty when there is none.
std::string CharsetOf(const std::string& contentType) {
    const std::string lower = LoweredAscii(contentType);
    size_t at = lower.find("charset=");
    if (at == std::string::npos)
        return std::string();
    at += 8;
    std::string name;
    for (size_t i = at; i < lower.size(); ++i) {
        const char c = lower[i];
        if (c == '"' || c == '\'') {
            if (i == at)
                continue;
            break;
        }
        if (c == ';' || c == ' ' || c == '\t')
            break;
        name += c;
    }
    return name;
}

// unitBytes is the size of the source encoding's code unit (2 for UTF-16, 4 for UTF-32, else 1):
// what cannot be decoded is skipped one whole unit at a time, so the rest stays in step.
size_t CodeUnitBytes(const std::string& charset);

std::u16string DecodeWithIconv(const std::string& body, iconv_t cd, size_t unitBytes) {
    std::u16string out;
    out.reserve(body.size());
    char* in = const_cast<char*>(body.data());
    size_t inLeft = body.size();
    std::array<char, 16384> buffer;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const size_t produced = buffer.size() - outLeft;
        for (size_t i = 0; i + 1 < produced; i += 2)
            out += static_cast<char16_t>(static_cast<uint8_t>(buffer[i]) | (static_cast<uint8_t>(buffer[i + 1]) << 8));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // A unit that does not decode (or a sequence cut at the end) shows as U+FFFD.
            out += u'\uFFFD';
            const size_t skip = std::min(unitBytes, inLeft);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

bool IsElement(const xmlNode* node, const char* tag) {
    return node && node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, X(tag)) == 0;
}

// The element after node in document order within root's subtree; null at its end.
xmlNode* NextInOrder(xmlNode* node, const xmlNode* root) {
    if (node->children)
        return node->children;
    while (node && node != root) {
        if (node->next)
            return node->next;
        node = node->parent;
    }
    return nullptr;
}

std::string Attribute(const xmlNode* node, const char* name, bool* present = nullptr) {
    xmlChar* value = xmlGetProp(node, X(name));
    if (present)
        *present = value != nullptr;
    if (!value)
        return std::string();
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool HasAttribute(const xmlNode* node, const char* name) { return xmlHasProp(node, X(name)) != nullptr; }

std::string TextContent(const xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    if (!value)
        return std::string();
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// An input the user types text into, or a textarea.
bool TakesText(const xmlNode* node) {
    if (IsElement(node, "textarea"))
        return true;
    if (!IsElement(node, "input"))
        return false;
    const std::string type = LoweredAscii(Attribute(node, "type"));
    return type.empty() || type == "text" || type == "search" || type == "password" || type == "email" ||
           type == "tel" || type == "url" || type == "number";
}

bool IsSubmitControl(const xmlNode* node) {
    if (IsElement(node, "input")) {
        const std::string type = LoweredAscii(Attribute(node, "type"));
        return type == "submit" || type == "image";
    }
    if (IsElement(node, "button")) {
        const std::string type = LoweredAscii(Attribute(node, "type"));
        return type.empty() || type == "submit";
    }
    return false;
}

std::string FormEscape(CURL* curl, const std::string& text) {
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    if (!escaped)
        return std::string();
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

void AddField(CURL* curl, std::string& data, const std::string& name, const std::string& value) {
    if (!data.empty())
        data += '&';
    data += FormEscape(curl, name);
    data += '=';
    data += FormEscape(curl, value);
}

// reference resolved against base; empty when it cannot be.
std::string ResolveUrl(const std::string& reference, const std::string& base) {
    xmlChar* built = xmlBuildURI(X(reference), X(base));
    if (!built)
        return std::string();
    std::string url(reinterpret_cast<const char*>(built));
    xmlFree(built);
    return url;
}

// The code unit of the charsets whose unit is wider than a byte.
size_t CodeUnitBytes(const std::string& charset) {
    if (charset.starts_with("utf-32") || charset.starts_with("ucs-4") || charset == "ucs4")
        return 4;
    if (charset.starts_with("utf-16") || charset.starts_with("ucs-2") || charset == "ucs2" || charset == "unicode")
        return 2;
    return 1;
}

// Runs one transfer on a multi handle of its own in 10 ms slices of the program's clock; its
// result, or nothing when the time ran out or abort answered true first.
std::optional<CURLcode> FetchInSlices(CURL* curl, uint32_t timeoutMs, const std::function<bool()>& abort) {
    CCurlMultiPtr multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(Multi(multi.get()), curl) != CURLM_OK) {
        VARNOLT_LOG_ERROR("curl_multi_init failed");
        return CURLE_FAILED_INIT;
    }
    std::optional<CURLcode> result;
    const uint32_t started = GetClock().GetTickCount();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(Multi(multi.get()), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        if (CURLMsg* msg = curl_multi_info_read(Multi(multi.get()), &queued); msg && msg->msg == CURLMSG_DONE) {
            result = msg->data.result;
            break;
        }
        if ((abort && abort()) || GetClock().GetTickCount() - started >= timeoutMs)
            break;
        GetClock().Sleep(kSliceMs);
    }
    curl_multi_remove_handle(Multi(multi.get()), curl);
    return result;
}

} // namespace

void CCurlMultiFree::operator()(void* multi) const { curl_multi_cleanup(Multi(multi)); }
void CXmlDocFree::operator()(void* doc) const { xmlFreeDoc(static_cast<xmlDoc*>(doc)); }

CString DecodeBody(const std::string& body, const std::string& contentType) {
    const std::string charset = CharsetOf(contentType);
    if (charset.empty() || charset == "utf-8" || charset == "utf8")
        return CString(Utf8ToUtf16(body));
    // Browsers read Latin-1 and ASCII labels as Windows-1252.
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "windows-1252")
        return CString(Cp1252ToUtf16(body));
    const iconv_t cd = iconv_open("UTF-16LE", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return CString(Utf8ToUtf16(body));
    std::u16string text = DecodeWithIconv(body, cd, CodeUnitBytes(charset));
    iconv_close(cd);
    return CString(std::move(text));
}

CString CHTMLElement::GetTagName() const {
    if (!m_pNode || !Node(m_pNode)->name)
        return CString();
    return CString(Utf8ToUtf16(reinterpret_cast<const char*>(Node(m_pNode)->name)));
}

CString CHTMLElement::GetAttribute(const char* name) const {
    if (!m_pNode)
        return CString();
    return CString(Utf8ToUtf16(Attribute(Node(m_pNode), name)));
}

CDownloadBrowserWnd::CDownloadBrowserWnd() { InitNetwork(); }

CDownloadBrowserWnd::~CDownloadBrowserWnd() {
    DestroyWindow();
    FreeDocument();
}

bool CDownloadBrowserWnd::Create() {
    if (m_hMulti)
        return true;
    InitHtmlParser();
    m_hMulti.reset(curl_multi_init());
    if (!m_hMulti) {
        VARNOLT_LOG_ERROR("curl_multi_init failed");
        return false;
    }
    return true;
}

void CDownloadBrowserWnd::DestroyWindow() {
    AbortTransfer();
    m_hMulti.reset();
}

size_t CDownloadBrowserWnd::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* sink = static_cast<CBodySink*>(self);
    const size_t bytes = size * count;
    if (bytes > kMaxBodyBytes - sink->m_data.size()) {
        // A body cut at the cap is not the page: stop reading it.
        sink->m_bCapped = true;
        return 0;
    }
    sink->m_data.append(data, bytes);
    return bytes;
}

CCurlEasyPtr CDownloadBrowserWnd::NewEasy(const std::string& url, CBodySink& sink) const {
    CCurlEasyPtr handle(curl_easy_init());
    CURL* curl = Easy(handle.get());
    if (!curl) {
        VARNOLT_LOG_ERROR("curl_easy_init failed");
        return handle;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    ApplyTransferDefaults(curl, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(&CDownloadBrowserWnd::OnWrite));
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // The empty name turns the cookie engine on without reading any file.
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    if (CURLSH* share = SharedCookies())
        curl_easy_setopt(curl, CURLOPT_SHARE, share);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    ApplyProxySettings(curl, m_Proxy);
    return handle;
}

bool CDownloadBrowserWnd::Start(const std::string& url, const std::string* postBody) {
    AbortTransfer();
    if (!m_hMulti) {
        VARNOLT_LOG_ERROR("the browser was not created");
        return false;
    }
    if (!IsHttpUrl(url)) {
        VARNOLT_LOG_ERROR(FormatStringA("refused to fetch %s: only http and https are fetched", url));
        return false;
    }
    m_sink = CBodySink();
    CCurlEasyPtr handle = NewEasy(url, m_sink);
    CURL* curl = Easy(handle.get());
    if (!curl)
        return false;
    if (postBody) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, postBody->c_str());
    }
    if (curl_multi_add_handle(Multi(m_hMulti.get()), curl) != CURLM_OK) {
        VARNOLT_LOG_ERROR("curl_multi_add_handle failed");
        return false;
    }
    m_hEasy = std::move(handle);
    return true;
}

void CDownloadBrowserWnd::AbortTransfer() {
    if (!m_hEasy)
        return;
    // Out of the multi handle before the easy handle goes.
    if (m_hMulti)
        curl_multi_remove_handle(Multi(m_hMulti.get()), Easy(m_hEasy.get()));
    m_hEasy.reset();
    m_sink = CBodySink();
}

bool CDownloadBrowserWnd::Navigate(const CString& url) {
    m_strURL = url;
    m_bComplete = false;
    m_bFailed = false;
    if (!Start(Utf16ToUtf8(url.str()), nullptr)) {
        m_bFailed = true;
        return false;
    }
    return true;
}

void CDownloadBrowserWnd::DriveTransfer() {
    if (!m_hMulti || !m_hEasy)
        return;
    int running = 0;
    if (curl_multi_perform(Multi(m_hMulti.get()), &running) != CURLM_OK) {
        VARNOLT_LOG_ERROR("curl_multi_perform failed");
        AbortTransfer();
        m_bFailed = true;
        return;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(m_hMulti.get()), &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_hEasy.get()) {
            // The page callback may start the next transfer and drive it from inside itself:
            // nothing of this step is touched after it.
            OnTransferDone(static_cast<int>(msg->data.result));
            return;
        }
    }
}

void CDownloadBrowserWnd::OnTransferDone(int curlCode) {
    CURL* curl = Easy(m_hEasy.get());
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    const std::string contentType = type ? type : "";
    const std::string finalUrl = effective ? effective : "";
    CBodySink sink = std::move(m_sink);
    AbortTransfer();

    if (curlCode != CURLE_OK || sink.m_bCapped) {
        // No response, a refused scheme or a body past the cap: this try has failed, and no
        // page comes for it.
        VARNOLT_LOG_ERROR(FormatStringA("loading %s failed: %s", finalUrl,
                                        sink.m_bCapped ? "the page is too large"
                                                       : curl_easy_strerror(static_cast<CURLcode>(curlCode))));
        m_bFailed = true;
        return;
    }
    const CString html = DecodeBody(sink.m_data, contentType);
    sink = CBodySink();
    if ((status < 200 || status > 299) && !(m_fnIsCaptchaPage && m_fnIsCaptchaPage(html))) {
        // An error page is not a result page; the search engine's captcha page comes with an
        // error status and must reach the page handler.
        VARNOLT_LOG_ERROR(FormatStringA("loading %s failed: HTTP status %d", finalUrl, status));
        m_bFailed = true;
        return;
    }
    Deliver(html, finalUrl);
}

void CDownloadBrowserWnd::Deliver(const CString& html, const std::string& finalUrl) {
    FreeDocument();
    m_strDocument = html;
    m_strDocumentURL = CString(Utf8ToUtf16(finalUrl));
    m_bComplete = true;
    if (m_pfnPageLoaded) {
        // Copies: the callback may navigate again, which changes the stored URL.
        const CString url = m_strURL;
        const CString page = m_strDocument;
        m_pfnPageLoaded(url, page, m_pPageLoadedData);
    }
}

void* CDownloadBrowserWnd::Document() {
    if (m_pDoc || m_strDocument.IsEmpty())
        return m_pDoc.get();
    InitHtmlParser();
    const std::string utf8 = Utf16ToUtf8(m_strDocument.str());
    const std::string url = Utf16ToUtf8(m_strDocumentURL.str());
    m_pDoc.reset(htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), url.c_str(), "UTF-8",
                                HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET));
    if (!m_pDoc)
        VARNOLT_LOG_ERROR("the page could not be parsed");
    return m_pDoc.get();
}

void CDownloadBrowserWnd::FreeDocument() { m_pDoc.reset(); }

bool CDownloadBrowserWnd::GetHTMLImageElementByIdx(CHTMLElement& image) {
    image = CHTMLElement();
    auto* doc = static_cast<xmlDoc*>(Document());
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    for (xmlNode* node = root; node; node = NextInOrder(node, root)) {
        if (IsElement(node, "img")) {
            image.m_pNode = node;
            return true;
        }
    }
    VARNOLT_LOG_ERROR("the page holds no image");
    return false;
}

bool CDownloadBrowserWnd::GetImageBitmapByIdx(CHTMLImage& bitmap, uint32_t timeoutMs,
                                              const std::function<bool()>& abort) {
    bitmap = CHTMLImage();
    CHTMLElement image;
    if (!GetHTMLImageElementByIdx(image)) {
        VARNOLT_LOG_ERROR("no image to draw");
        return false;
    }
    const std::string source = Attribute(Node(image.m_pNode), "src");
    const std::string url = ResolveUrl(source, Utf16ToUtf8(m_strDocumentURL.str()));
    if (source.empty() || !IsHttpUrl(url)) {
        VARNOLT_LOG_ERROR(FormatStringA("refused to fetch the image %s: only http and https are fetched", source));
        return false;
    }
    CBodySink sink;
    CCurlEasyPtr handle = NewEasy(url, sink);
    CURL* curl = Easy(handle.get());
    if (!curl)
        return false;
    // The prompt waits for this picture, and the engine's work lock is held meanwhile: a server
    // that holds it back must hold the run no longer than the bound, nor past a Cancel.
    const std::optional<CURLcode> rc = FetchInSlices(curl, timeoutMs, abort);
    if (!rc) {
        VARNOLT_LOG_ERROR(FormatStringA("the image %s did not come in time", url));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    const std::string contentType = type ? type : "";
    handle.reset();
    if (*rc != CURLE_OK || sink.m_bCapped || status < 200 || status > 299 || sink.m_data.empty()) {
        VARNOLT_LOG_ERROR(FormatStringA("the image %s could not be fetched (status %d)", url, status));
        return false;
    }
    bitmap.m_bytes = std::move(sink.m_data);
    bitmap.m_strContentType = contentType;
    bitmap.m_strURL = CString(Utf8ToUtf16(url));
    return true;
}

bool CDownloadBrowserWnd::FindByName(const CString& name, bool textOnly, CHTMLElement& element) {
    element = CHTMLElement();
    auto* doc = static_cast<xmlDoc*>(Document());
    xmlNode* root = doc ? xmlDocGetRootElement(doc) : nullptr;
    const std::string wanted = Utf16ToUtf8(name.str());
    for (xmlNode* node = root; node; node = NextInOrder(node, root)) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        bool named = false;
        if (Attribute(node, "name", &named) != wanted || !named)
            continue;
        if (textOnly && !TakesText(node))
            continue;
        element.m_pNode = node;
        return true;
    }
    return false;
}

bool CDownloadBrowserWnd::GetInputElementByName(const CString& name, CHTMLElement& element) {
    if (FindByName(name, true, element))
        return true;
    VARNOLT_LOG_ERROR(FormatStringA("no text field named %s", name));
    return false;
}

bool CDownloadBrowserWnd::GetElementByName(const CString& name, CHTMLElement& element) {
    if (FindByName(name, false, element))
        return true;
    VARNOLT_LOG_ERROR(FormatStringA("no element named %s", name));
    return false;
}

bool CDownloadBrowserWnd::SetInputValueByName(const CString& name, const CString& value) {
    CHTMLElement element;
    if (!GetInputElementByName(name, element)) {
        VARNOLT_LOG_ERROR("no field to fill");
        return false;
    }
    xmlNode* node = Node(element.m_pNode);
    const std::string text = Utf16ToUtf8(value.str());
    if (IsElement(node, "textarea")) {
        xmlNodeSetContent(node, nullptr);
        xmlNodeAddContentLen(node, X(text), static_cast<int>(text.size()));
        return true;
    }
    return xmlSetProp(node, X("value"), X(text)) != nullptr;
}

bool CDownloadBrowserWnd::ClickElementByName(const CString& name) {
    CHTMLElement element;
    if (!GetElementByName(name, element)) {
        VARNOLT_LOG_ERROR("nothing to click");
        return false;
    }
    xmlNode* node = Node(element.m_pNode);
    if (IsSubmitControl(node)) {
        for (xmlNode* up = node->parent; up; up = up->parent) {
            if (IsElement(up, "form"))
                return SubmitForm(up, node);
        }
        return true; // a button outside any form does nothing
    }
    if (IsElement(node, "a") && HasAttribute(node, "href")) {
        const std::string url = ResolveUrl(Attribute(node, "href"), Utf16ToUtf8(m_strDocumentURL.str()));
        return Start(url, nullptr);
    }
    return true;
}

bool CDownloadBrowserWnd::SubmitForm(void* formNode, void* submitterNode) {
    xmlNode* form = Node(formNode);
    xmlNode* submitter = Node(submitterNode);
    const CCurlEasyPtr escaperHandle(curl_easy_init());
    CURL* escaper = Easy(escaperHandle.get());
    if (!escaper) {
        VARNOLT_LOG_ERROR("curl_easy_init failed");
        return false;
    }
    std::string data;
    for (xmlNode* node = form->children; node; node = NextInOrder(node, form)) {
        if (node->type != XML_ELEMENT_NODE || HasAttribute(node, "disabled"))
            continue;
        bool named = false;
        const std::string name = Attribute(node, "name", &named);
        if (!named || name.empty())
            continue;
        if (IsElement(node, "input")) {
            const std::string type = LoweredAscii(Attribute(node, "type"));
            if (type == "submit" || type == "image" || type == "button" || type == "reset" || type == "file") {
                if (node != submitter)
                    continue;
                if (type == "image") {
                    AddField(escaper, data, name + ".x", "0");
                    AddField(escaper, data, name + ".y", "0");
                    continue;
                }
            }
            if ((type == "checkbox" || type == "radio") && !HasAttribute(node, "checked"))
                continue;
            bool hasValue = false;
            std::string value = Attribute(node, "value", &hasValue);
            if (!hasValue && (type == "checkbox" || type == "radio"))
                value = "on";
            AddField(escaper, data, name, value);
        } else if (IsElement(node, "button")) {
            if (node == submitter)
                AddField(escaper, data, name, Attribute(node, "value"));
        } else if (IsElement(node, "textarea")) {
            AddField(escaper, data, name, TextContent(node));
        } else if (IsElement(node, "select")) {
            xmlNode* first = nullptr;
            bool any = false;
            for (xmlNode* option = node->children; option; option = NextInOrder(option, node)) {
                if (!IsElement(option, "option"))
                    continue;
                if (!first)
                    first = option;
                if (HasAttribute(option, "selected")) {
                    bool hasValue = false;
                    const std::string value = Attribute(option, "value", &hasValue);
                    AddField(escaper, data, name, hasValue ? value : TextContent(option));
                    any = true;
                }
            }
            if (!any && first && !HasAttribute(node, "multiple")) {
                bool hasValue = false;
                const std::string value = Attribute(first, "value", &hasValue);
                AddField(escaper, data, name, hasValue ? value : TextContent(first));
            }
        }
    }
    const std::string base = Utf16ToUtf8(m_strDocumentURL.str());
    const std::string action = Attribute(form, "action");
    std::string url = action.empty() ? base : ResolveUrl(action, base);
    if (!IsHttpUrl(url)) {
        VARNOLT_LOG_ERROR(FormatStringA("refused to send the form to %s: only http and https are fetched", action));
        return false;
    }
    if (LoweredAscii(Attribute(form, "method")) == "post")
        return Start(url, &data);
    // A GET form replaces the action's query with its own fields.
    url = url.substr(0, url.find('#'));
    url = url.substr(0, url.find('?')) + "?" + data;
    return Start(url, nullptr);
}

bool CDownloadBrowserWnd::WaitSeconds(int seconds, const std::function<bool()>& done) {
    const int64_t slices = int64_t{seconds} * 100;
    for (int64_t i = 0; i < slices; ++i) {
        if (done && done())
            break;
        DriveTransfer();
        GetClock().Sleep(kSliceMs);
    }
    return true;
}
