// The one store of the user's data: settings, projects, region tables, the last export folder
// and the keyword and competitor records currently shown. It reads and writes config.ml.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/DomainResultData.h"
#include "engine/GoogleHostData.h"
#include "engine/KeywordStatData.h"
#include "engine/OptionData.h"
#include "engine/QLProject.h"
#include "engine/RegionData.h"
#include "platform/String.h"

class CConfigNode;

// The project list. Projects are held by pointer so that adding or removing one never copies
// another (a project's assignment copies its settings only).
class CProjectArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    CQLProject& operator[](int i) { return *m_items.at(static_cast<size_t>(i)); }
    const CQLProject& operator[](int i) const { return *m_items.at(static_cast<size_t>(i)); }
    CQLProject& GetAt(int i) { return (*this)[i]; }
    // Grows the list by one default project and assigns the given one to it.
    int Add(const CQLProject& project);
    // Takes a project just read from config.ml as it is, without copying its keywords; what an
    // assignment would not carry over is reset first.
    int AddLoaded(std::unique_ptr<CQLProject> project);
    void RemoveAt(int i) { m_items.erase(m_items.begin() + i); }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CQLProject>> m_items;
};

class CQuillaryDataManager {
public:
    static CQuillaryDataManager& GetInstance();

    bool LoadConfigFile(const CString& path);
    bool SaveConfigFile(const CString& path);
    bool ReadConfigTree(const CConfigNode* root);
    bool WriteConfigTree(CConfigNode* root);
    void ResetToDefaults();

    int FindProjectById(int id) const;
    int FindProjectByName(const CString& name) const;
    CString MakeUniqueProjectName(const CString& base) const;
    bool NeedsRenumbering() const;
    void RenumberProjectIds();
    bool DeleteProject(int index);

    bool LoadAllProjectStats();
    void ClearLoadedDetails();
    bool LoadKeywordDetail(int index, int64_t offset);
    bool LoadDomainDetail(int index, int64_t offset);
    // The record at offset in project index's ostat.dat, read into record and not into the
    // loaded-detail slots the lower lists show: the exports read thousands of records this way.
    // False (record left empty) when the index or the record is bad.
    bool ReadKeywordDetail(int index, int64_t offset, CKeywordResultData& record) const;
    bool ReadDomainDetail(int index, int64_t offset, CDomainResultData& record) const;

    // Why the last LoadConfigFile or SaveConfigFile failed, readable by the user (the folder or
    // file and the error); empty after one that succeeded.
    const CString& GetConfigFileProblem() const { return m_strConfigProblem; }
    // True while a config.ml that did not load could not be moved aside and is still there:
    // saves to it are refused until it loads or is gone.
    bool IsBadConfigInPlace() const;

    // The path config.ml is kept under in the data folder; empty when there is no data folder,
    // so nothing is ever read from or written to the working folder instead.
    static CString GetConfigPath();
    // A config.ml that exists but does not load is moved aside (config.ml.bad, numbered when
    // taken) so that nothing saved later overwrites it; returns the new path, empty when
    // nothing was moved.
    static CString MoveAsideBadConfig(const CString& path);

    int64_t m_tLastHostListCheck = 0;
    CString m_strExportPath;
    COptionData m_Options;
    CProjectArray m_arrProjects;
    CArray<CCountrySelOptionData> m_arrCountries;
    CArray<CSelOptionData> m_arrLanguages;
    CArray<CGoogleDomainItem> m_arrGoogleDomains;
    // The stored server list; refreshed before a run at most once a day (m_tLastHostListCheck).
    CGoogleHostData m_HostData;
    int32_t m_nDetailProject = 0;
    CKeywordResultData m_KeywordDetail;
    CDomainResultData m_DomainDetail;
    uint8_t m_bIdsRenumbered = 0;

private:
    CQuillaryDataManager() = default;
    CString m_strConfigProblem;
    CString m_strBadConfig; // a config.ml that did not load and is still in place
    template <class RECORD, class READER>
    bool ReadDetail(int index, int64_t offset, RECORD& record, READER read) const;
    template <class RECORD, class READER>
    bool LoadDetail(int index, int64_t offset, RECORD& slot, READER read);
    // The record extents of the project whose details were read last, kept while its summary
    // seems unchanged: an export reads thousands of records of one project in a row, and a
    // stale extent only costs time.
    uint64_t DetailExtent(int index, int64_t offset) const;
    mutable CRecordExtents m_detailExtents;
    mutable struct {
        int index = -1;
        int id = 0;
        int keywords = -1;
        int domains = -1;
        int64_t lastUpdate = 0;
    } m_detailExtentsOf;
};

extern CQuillaryDataManager* g_pDataManager;
