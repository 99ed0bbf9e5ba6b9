// CDownloadBrowserWnd: a search worker's browser, without any window. Each browser drives its
// transfers on a libcurl multi handle of its own from its worker's pump, delivers every loaded
// page once through its page callback, and offers the few document operations the captcha
// handling needs (the first image, a field filled by name, an element clicked) on a libxml2
// parse of the page. All browsers keep their cookies in one shared store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "lib/src/Tovan/WebWorld.h"
#include "platform/String.h"

// Owners of the libcurl multi and libxml2 handles, which this header knows only as untyped
// pointers; the easy handle's owner, CCurlEasyPtr, comes with WebWorld.h.
struct CCurlMultiFree {
    void operator()(void* multi) const;
};
struct CXmlDocFree {
    void operator()(void* doc) const;
};
using CCurlMultiPtr = std::unique_ptr<void, CCurlMultiFree>;
using CXmlDocPtr = std::unique_ptr<void, CXmlDocFree>;

// One element of the browser's current document. It stays valid until the document changes
// (the next page delivered, or the browser destroyed).

class CHTMLElement {
public:
    bool IsValid() const { return m_pNode != nullptr; }
    // Lower case, as the HTML parser keeps it.
    CString GetTagName() const;
    // The attribute's value; empty when the element has no such attribute.
    CString GetAttribute(const char* name) const;

private:
    friend class CDownloadBrowserWnd;
    void* m_pNode = nullptr; // an xmlNode of the browser's parsed document
};

// An image file as the server sent it (PNG, GIF, JPEG...), in the form the captcha prompt takes.
struct CHTMLImage {
    std::string m_bytes;
    std::string m_strContentType;
    CString m_strURL;

    bool IsEmpty() const { return m_bytes.empty(); }
};

class CDownloadBrowserWnd {
public:
    using PageLoadedFn = void (*)(const CString& url, const CString& html, void* data);
    // Tells a captcha page from any other page; a captcha page is delivered whatever its status.
    using CaptchaTest = std::function<bool(const CString& html)>;

    // A longer reply is not a page: the try fails.
    static constexpr size_t kMaxBodyBytes = size_t{16} << 20;
    static constexpr const char* kUserAgent = "Mozilla/5.0 (X11; Linux x86_64) Varnolt/1.0";

    CDownloadBrowserWnd();
    ~CDownloadBrowserWnd();
    CDownloadBrowserWnd(const CDownloadBrowserWnd&) = delete;
    CDownloadBrowserWnd& operator=(const CDownloadBrowserWnd&) = delete;

    // The worker creates the browser at the start of each run and destroys it at the end; the
    // object itself lives on. Create fails only when libcurl cannot give a multi handle.
    bool Create();
    void DestroyWindow();
    bool IsWindow() const { return m_hMulti != nullptr; }

    // Starts a fresh transfer of url, aborting any earlier one, and clears both flags. An URL
    // that is not http or https, or a browser that was not created, sets the failed flag and
    // returns false.
    bool Navigate(const CString& url);
    // One step of the running transfer, never blocking; the worker calls it in every slice of
    // its pump. A finished transfer sets the flags and runs the page callback from here.
    void DriveTransfer();
    // A transfer is running (a navigation or a form submission).
    bool IsBusy() const { return m_hEasy != nullptr; }

    // The last delivered page: its body decoded to UTF-16 by the reply's charset (UTF-8 when it
    // names none), and the address it was finally fetched from after redirects.
    CString GetDocumentHTML() const { return m_strDocument; }
    CString GetDocumentURL() const { return m_strDocumentURL; }

    bool GetHTMLImageElementByIdx(CHTMLElement& image);
    // Fetches the page's first image, its address taken relative to the page's, with the
    // shared cookies; false when there is no image or it cannot be fetched. The fetch gives up
    // once timeoutMs have passed on the program's clock, or as soon as abort answers true.
    static constexpr uint32_t kImageTimeoutMs = 30000;
    bool GetImageBitmapByIdx(CHTMLImage& bitmap, uint32_t timeoutMs = kImageTimeoutMs,
                             const std::function<bool()>& abort = nullptr);
    // The first element of that name that takes a typed text (a text-like input or a textarea).
    bool GetInputElementByName(const CString& name, CHTMLElement& element);
    // The first element of that name, of any kind.
    bool GetElementByName(const CString& name, CHTMLElement& element);
    bool SetInputValueByName(const CString& name, const CString& value);
    // Clicks the element: a submit control sends its form (GET, or an urlencoded POST) with
    // the form's fields and its own name=value; a link is followed. The complete flag and the
    // URL of the last Navigate stay as they are; the answer comes through the page callback.
    bool ClickElementByName(const CString& name);
    // seconds x 100 slices of driving the transfer and sleeping 10 ms; pages arrive meanwhile.
    // The wait ends early once done answers true (checked before every slice).
    bool WaitSeconds(int seconds, const std::function<bool()>& done = nullptr);

    // The proxy for this browser's own transfers, from the next transfer on; nothing
    // system-wide changes. The default is a direct connection.
    void SetProxy(const CProxySettings& proxy) { m_Proxy = proxy; }
    void SetCaptchaTest(CaptchaTest test) { m_fnIsCaptchaPage = std::move(test); }

    bool m_bComplete = false; // the last navigation's page was delivered
    bool m_bFailed = false;   // the last navigation failed: no page will come for it
    PageLoadedFn m_pfnPageLoaded = nullptr;
    void* m_pPageLoadedData = nullptr;
    CString m_strURL; // of the last Navigate

private:
    // Where a transfer's body goes; bytes past kMaxBodyBytes are refused.
    struct CBodySink {
        std::string m_data;
        bool m_bCapped = false;
    };

    CCurlEasyPtr NewEasy(const std::string& url, CBodySink& sink) const; // a configured easy handle
    bool Start(const std::string& url, const std::string* postBody);
    void AbortTransfer();
    void OnTransferDone(int curlCode);
    void Deliver(const CString& html, const std::string& finalUrl);
    void* Document(); // the parse of the current page, made on first use
    void FreeDocument();
    bool FindByName(const CString& name, bool textOnly, CHTMLElement& element);
    bool SubmitForm(void* form, void* submitter);

    CCurlMultiPtr m_hMulti;
    CCurlEasyPtr m_hEasy; // the running transfer, added to m_hMulti
    CBodySink m_sink;     // of the running transfer
    CString m_strDocument;
    CString m_strDocumentURL;
    CXmlDocPtr m_pDoc; // xmlDoc of m_strDocument
    CProxySettings m_Proxy;
    CaptchaTest m_fnIsCaptchaPage;

    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
};

// Decodes a reply body to UTF-16 by the charset of its Content-Type (UTF-8 when it names none
// or one that is not known); bytes that do not decode become U+FFFD.
CString DecodeBody(const std::string& body, const std::string& contentType);
