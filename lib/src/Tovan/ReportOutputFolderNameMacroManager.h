// Date macros in an export location: %yyyy%-%mm%-%dd% and the like, with %curdate-1% shifting
// the date of the macros after it by days. The location is expanded just before an export, so
// every export can go to a folder of its own day.
#pragma once

#include <unordered_map>

#include "lib/src/Tovan/StringMap.h"
#include "platform/String.h"

enum EFolderMacro {
    eMacroCurdate = 1,
    eMacroYy = 2,
    eMacroYyyy = 3,
    eMacroAm = 4,
    eMacroMm = 5,
    eMacroDd = 6,
    eMacroDw = 7,
    eMacroDy = 8,
    eMacroWy = 9,
    eMacroWm = 10,
    eMacroAw = 11,
};

class CReportOutputFolderNameMacroManager {
public:
    CReportOutputFolderNameMacroManager() = default;
    virtual ~CReportOutputFolderNameMacroManager();
    CReportOutputFolderNameMacroManager(const CReportOutputFolderNameMacroManager&) = delete;
    CReportOutputFolderNameMacroManager& operator=(const CReportOutputFolderNameMacroManager&) = delete;

    // out = text with every macro replaced, seen at one moment of the clock, and one trailing
    // "/" removed unless the result is only "/".
    void ExpandMacros(const CString& text, CString& out);
    // The text without anything between two percent signs (the signs included).
    static CString StripMacros(const CString& text);

    void BuildMacroMap();
    void BuildReverseMap();

    std::unordered_map<EFolderMacro, CString> m_mapNames;
    CStringMap<int> m_mapIds;
};
