// The Options dialog's two pages without their windows: the working copies of the settings,
// what the fields show when a page opens and the checks when OK reads them back.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/String.h"

class COptionData;

constexpr int IDC_OPT_DEPTH = 1032;
constexpr int IDC_OPT_CONNECTIONS = 1045;
constexpr int IDC_OPT_DELAY_FROM = 1033;
constexpr int IDC_OPT_DELAY_TO = 1034;
constexpr int IDC_OPT_SLEEP = 1035;
constexpr int IDC_OPT_SLEEP_MINUTES = 1038;
constexpr int IDC_OPT_SLEEP_EVERY = 1040;
constexpr int IDC_PROXY_SERVER = 1027;
constexpr int IDC_PROXY_PORT = 1028;
constexpr int IDC_PROXY_USER = 1029;
constexpr int IDC_PROXY_PASSWORD = 1030;
constexpr int IDC_PROXY_AUTH = 1031;

// A number field's range as its arrows step it.
struct COptionRange {
    int id;
    uint32_t low;
    uint32_t high;
};

// What a page's controls hold.
struct COptionGeneralFields {
    int depthIndex = -1; // -1: no entry selected
    CString connections, delayFrom, delayTo, sleepMinutes, sleepEvery;
    bool sleep = false;
};

struct COptionProxyFields {
    CString server, port, user, password;
    bool auth = false;
};

// The checks' failure: the message shown and the control that gets the focus.
struct COptionFailure {
    int focusId = 0;
};

class COptionGeneralModel {
public:
    static const std::vector<uint32_t>& GetDepthChoices();
    static const std::vector<COptionRange>& GetRanges();
    // One arrow press: the field's number one up or down, within its range.
    static CString StepField(int id, const CString& text, int delta);

    // The fields as the page opens; with Sleep off, the two sleep fields stay empty.
    COptionGeneralFields ToFields() const;
    // OK: false with the message shown and focusId set; the members change only when all pass.
    bool FromFields(const COptionGeneralFields& fields, COptionFailure& failure);

    uint32_t m_nSearchDepth = 100;
    uint32_t m_nConnections = 5;
    uint32_t m_nDelayFrom = 40;
    uint32_t m_nDelayTo = 60;
    uint32_t m_nSleep = 0;
    uint32_t m_nSleepMinutes = 5;
    uint32_t m_nSleepEvery = 100;
};

class COptionProxyModel {
public:
    // The authentication box is unticked at every opening, so the user fields open empty.
    COptionProxyFields ToFields() const;
    bool FromFields(const COptionProxyFields& fields, COptionFailure& failure);

    CString m_strServer;
    uint32_t m_nPort = 8080;
    CString m_strUser;
    CString m_strPassword;
};

class COptionDlgModel {
public:
    void DataToPages(const COptionData& options);
    void PagesToData(COptionData& options) const;

    COptionGeneralModel m_general;
    COptionProxyModel m_proxy;
    // 1 opens at the Proxy page; anything else at General.
    int m_nStartPage = -1;
};

// The help page of the Options dialog.
CString GetOptionsHelpUrl();
