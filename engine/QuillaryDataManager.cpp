#include "engine/QuillaryDataManager.h"
#include "engine/DetailReadScope.h"
#include "engine/SearchDepth.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "lib/src/Tovan/ConfigFileManager.h"
#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/IDObj.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/TException.h"
#include "platform/AtomicFile.h"
#include "platform/Thread.h"
#include "platform/Utf.h"

CQuillaryDataManager* g_pDataManager = &CQuillaryDataManager::GetInstance();

int CProjectArray::Add(const CQLProject& project) {
    m_items.push_back(std::make_unique<CQLProject>());
    *m_items.back() = project;
    return GetSize() - 1;
}

int CProjectArray::AddLoaded(std::unique_ptr<CQLProject> project) {
    project->m_LastAnalyzeConfig = CGoogleAdwordConfig();
    m_items.push_back(std::move(project));
    return GetSize() - 1;
}

CQuillaryDataManager& CQuillaryDataManager::GetInstance() {
    static CQuillaryDataManager instance;
    return instance;
}

namespace {

// Present unless it is certainly gone: a file that cannot be examined is kept safe too.
bool EntryPresent(const CString& path) {
    struct stat st;
    return ::lstat(NativePath(path).c_str(), &st) == 0 || errno != ENOENT;
}

bool SameFile(const CString& a, const CString& b) { return !a.IsEmpty() && NativePath(a) == NativePath(b); }

// The data folder a config.ml belongs to, as the key of its secret-store entry: resolved, so
// one folder spelled two ways has one entry.
CString SecretFolderOf(const CString& configPath) {
    CString folder, name;
    SplitPath(configPath, folder, name);
    if (folder.IsEmpty())
        return CString();
    const CString resolved = ResolvePath(folder);
    return resolved.IsEmpty() ? folder : resolved;
}

// Why there is no config.ml path: the data folder and the error that kept it from being made.
CString NoDataFolderProblem() {
    CString problem;
    if (GetDataFolder(&problem).IsEmpty() && !problem.IsEmpty())
        return problem;
    return CString(u"There is no data folder to keep config.ml in");
}

} // namespace

CString CQuillaryDataManager::GetConfigPath() {
    const CString folder = GetDataFolder();
    return folder.IsEmpty() ? CString() : PathJoin(folder, u"config.ml");
}

CString CQuillaryDataManager::MoveAsideBadConfig(const CString& path) {
    struct stat st;
    if (::stat(NativePath(path).c_str(), &st) != 0)
        return CString();
    CString target = path + u".bad";
    for (int n = 1; ::access(NativePath(target).c_str(), F_OK) == 0 || errno != ENOENT; ++n) {
        if (n > 1000)
            return CString();
        target = path + FormatString(u".bad%d", n);
    }
    if (::rename(NativePath(path).c_str(), NativePath(target).c_str()) != 0) {
        VARNOLT_LOG_ERROR("failed in moving config.ml aside");
        return CString();
    }
    LogMessage("config.ml did not load; kept as %s", target);
    return target;
}

bool CQuillaryDataManager::LoadConfigFile(const CString& path) {
    m_strConfigProblem.Empty();
    if (path.IsEmpty()) {
        m_strConfigProblem = NoDataFolderProblem();
        return false;
    }
    // Saves of config.ml that were cut short leave their temporary files beside it.
    RemoveStaleTempFiles({path});
    bool ok = false;
    CString problem;
    try {
        m_Options.m_Proxy.m_strSecretFolder = SecretFolderOf(path);
        CConfigFileManager file;
        if (!file.Load(path)) {
            VARNOLT_LOG_ERROR("failed in loading config.ml");
            problem = FormatString(u"%s could not be read or is damaged", path);
        } else {
            int version = 0;
            file.GetRootNode()->GetInt("version", version);
            ok = ReadConfigTree(file.GetRootNode());
            if (!ok) {
                VARNOLT_LOG_ERROR("failed in reading config.ml");
                problem = FormatString(u"%s lacks an item the program needs", path);
            }
        }
    } catch (const std::exception& e) {
        ResetToDefaults();
        ok = false;
        problem = FormatString(u"%s could not be read: %s", path, e.what());
    } catch (...) {
        ResetToDefaults();
        ok = false;
        problem = FormatString(u"%s could not be read", path);
    }
    if (ok) {
        if (SameFile(m_strBadConfig, path))
            m_strBadConfig.Empty();
        return true;
    }
    if (!EntryPresent(path)) {
        // The first start: nothing to keep.
        m_strConfigProblem = FormatString(u"%s does not exist", path);
        return false;
    }
    // Whatever the caller does next (it starts with defaults), a later save must not
    // overwrite the file the user's projects may still be recovered from.
    const CString aside = MoveAsideBadConfig(path);
    if (!aside.IsEmpty()) {
        problem += FormatString(u"; it was kept as %s", aside);
    } else if (EntryPresent(path)) {
        m_strBadConfig = path;
        problem += u"; it could not be moved aside, so nothing will be saved over it";
    }
    m_strConfigProblem = problem;
    return false;
}

bool CQuillaryDataManager::IsBadConfigInPlace() const {
    return !m_strBadConfig.IsEmpty() && EntryPresent(m_strBadConfig);
}

bool CQuillaryDataManager::ReadConfigTree(const CConfigNode* root) {
    ResetToDefaults();
    for (const CConfigNode* node = root->GetChildNode("project"); node; node = root->GetChildNode("project", node)) {
        auto project = std::make_unique<CQLProject>();
        if (!project->LoadFromNode(node)) {
            VARNOLT_LOG_ERROR("project");
            return false;
        }
        m_arrProjects.AddLoaded(std::move(project));
    }
    const CConfigNode* configuration = root->GetChildNode("configuration");
    if (!configuration || !m_Options.LoadFromNode(configuration)) {
        VARNOLT_LOG_ERROR("configuration");
        return false;
    }
    const CConfigNode* sysid = root->GetChildNode("sysid");
    if (!sysid || !SysIDGenerator::Instance().LoadIdCount(sysid)) {
        VARNOLT_LOG_ERROR("sysid");
        return false;
    }
    if (!root->GetString("exportpath", m_strExportPath)) {
        VARNOLT_LOG_ERROR("exportpath");
        return false;
    }
    return true;
}

bool CQuillaryDataManager::SaveConfigFile(const CString& path) {
    m_strConfigProblem.Empty();
    if (path.IsEmpty()) {
        VARNOLT_LOG_ERROR("no path for config.ml");
        m_strConfigProblem = NoDataFolderProblem();
        return false;
    }
    if (!IsBadConfigInPlace()) {
        m_strBadConfig.Empty(); // gone: whoever removed it took it out of harm's way
    } else if (SameFile(m_strBadConfig, path)) {
        VARNOLT_LOG_ERROR("config.ml did not load and is still in place; not saved over");
        m_strConfigProblem =
            FormatString(u"%s did not load and could not be moved aside, so it is not saved over", path);
        return false;
    }
    try {
        m_Options.m_Proxy.m_strSecretFolder = SecretFolderOf(path);
        CConfigFileManager file;
        if (!file.OpenForWrite(path, 0600)) {
            VARNOLT_LOG_ERROR("failed in creating config.ml");
            m_strConfigProblem = FormatString(u"%s could not be created", path);
            return false;
        }
        CConfigNode* root = file.GetRootNode();
        if (!root->WriteRawValue("version", "65537") || !WriteConfigTree(root)) {
            VARNOLT_LOG_ERROR("failed in writing config.ml");
            m_strConfigProblem = FormatString(u"%s could not be written", path);
            file.Abandon();
            return false;
        }
        file.Close();
        return true;
    } catch (const std::exception& e) {
        m_strConfigProblem = FormatString(u"%s could not be written: %s", path, e.what());
        return false;
    } catch (...) {
        m_strConfigProblem = FormatString(u"%s could not be written", path);
        return false;
    }
}

bool CQuillaryDataManager::WriteConfigTree(CConfigNode* root) {
    for (int i = 0; i < m_arrProjects.GetSize(); ++i) {
        CConfigNode* node = root->AddChildNode("project");
        if (!node || !m_arrProjects[i].SaveToNode(node)) {
            VARNOLT_LOG_ERROR("project");
            return false;
        }
        node->WriteCloseTag();
    }
    CConfigNode* configuration = root->AddChildNode("configuration");
    if (!configuration || !m_Options.SaveToNode(configuration)) {
        VARNOLT_LOG_ERROR("configuration");
        return false;
    }
    configuration->WriteCloseTag();
    CConfigNode* sysid = root->AddChildNode("sysid");
    if (!sysid || !SysIDGenerator::Instance().SaveIdCount(sysid)) {
        VARNOLT_LOG_ERROR("sysid");
        return false;
    }
    sysid->WriteCloseTag();
    if (!root->WriteString("exportpath", m_strExportPath)) {
        VARNOLT_LOG_ERROR("exportpath");
        return false;
    }
    return true;
}

void CQuillaryDataManager::ResetToDefaults() {
    m_Options.ResetValues();
    m_arrProjects.RemoveAll();
    m_tLastHostListCheck = 0;
    m_HostData = CGoogleHostData();
}

int CQuillaryDataManager::FindProjectById(int id) const {
    for (int i = 0; i < m_arrProjects.GetSize(); ++i)
        if (m_arrProjects[i].m_nId == id)
            return i;
    return -1;
}

int CQuillaryDataManager::FindProjectByName(const CString& name) const {
    for (int i = 0; i < m_arrProjects.GetSize(); ++i)
        if (m_arrProjects[i].m_strName.CompareNoCase(name) == 0)
            return i;
    return -1;
}

CString CQuillaryDataManager::MakeUniqueProjectName(const CString& base) const {
    if (base.IsEmpty()) {
        int n = m_arrProjects.GetSize() + 1;
        CString candidate = FormatString(u"Project %d", n);
        while (FindProjectByName(candidate) >= 0)
            candidate = FormatString(u"Project %d", ++n);
        return candidate;
    }
    CString candidate = base;
    for (int i = 1; FindProjectByName(candidate) >= 0; ++i)
        candidate = FormatString(u"%s (%d)", base, i);
    return candidate;
}

bool CQuillaryDataManager::NeedsRenumbering() const {
    std::unordered_map<int, int> seen;
    uint32_t greatest = 0;
    for (int i = 0; i < m_arrProjects.GetSize(); ++i) {
        const int id = m_arrProjects[i].m_nId;
        auto [it, inserted] = seen.emplace(id, i);
        if (!inserted) {
            LogMessage("dup id, prj idx: %d %d", i, it->second);
            return true;
        }
        greatest = std::max(greatest, static_cast<uint32_t>(id));
    }
    return greatest > static_cast<uint32_t>(g_nIdCount);
}

void CQuillaryDataManager::RenumberProjectIds() {
    g_nIdCount = 0;
    for (int i = 0; i < m_arrProjects.GetSize(); ++i)
        m_arrProjects[i].m_nId = ++g_nIdCount;
    m_bIdsRenumbered = 1;
}

bool CQuillaryDataManager::DeleteProject(int index) {
    if (index < 0 || index >= m_arrProjects.GetSize()) {
        VARNOLT_LOG_ERROR("project index out of range");
        return false;
    }
    bool ok = m_arrProjects[index].DeleteFiles();
    m_arrProjects.RemoveAt(index);
    return ok;
}

bool CQuillaryDataManager::LoadAllProjectStats() {
    // Each project reads only its own file into its own store, so start-up reads them side by
    // side; the threads are joined before anyone else sees the projects.
    const int count = m_arrProjects.GetSize();
    const int threads =
        std::min<int>(count, std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()), 1, 8));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            bool ok = false;
            try {
                ok = m_arrProjects[i].LoadProjectStats();
            } catch (const std::exception&) {
                m_arrProjects[i].m_PrjStat.Clear();
            }
            if (!ok)
                VARNOLT_LOG_ERROR("failed in loading a project's summary");
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads)); // an append that throws would drop a running thread
    for (int t = 1; t < threads; ++t) {
        std::thread thread;
        std::string why;
        if (!TryStartThread(thread, work, why)) {
            // The threads already running and this one share what is left.
            VARNOLT_LOG_ERROR(FormatStringA("cannot start a statistics loader (%s)", why));
            break;
        }
        pool.push_back(std::move(thread));
    }
    work();
    for (auto& thread : pool)
        thread.join();
    return true;
}

void CQuillaryDataManager::ClearLoadedDetails() {
    m_KeywordDetail = CKeywordResultData();
    m_DomainDetail = CDomainResultData();
    m_nDetailProject = -1;
}

template <class RECORD, class READER>
bool CQuillaryDataManager::ReadDetail(int index, int64_t offset, RECORD& record, READER read) const {
    record = RECORD();
    if (index < 0 || index >= m_arrProjects.GetSize()) {
        VARNOLT_LOG_ERROR("project index out of range");
        return false;
    }
    // A record that fails half-way leaves nothing behind.
    if (!read(m_arrProjects[index].GetKeywordStatPath(), offset, record, DetailExtent(index, offset))) {
        record = RECORD();
        return false;
    }
    return true;
}

template <class RECORD, class READER>
bool CQuillaryDataManager::LoadDetail(int index, int64_t offset, RECORD& slot, READER read) {
    if (index < 0 || index >= m_arrProjects.GetSize()) {
        VARNOLT_LOG_ERROR("project index out of range");
        return false;
    }
    ClearLoadedDetails();
    if (!ReadDetail(index, offset, slot, read))
        return false;
    m_nDetailProject = index;
    return true;
}

bool CQuillaryDataManager::ReadKeywordDetail(int index, int64_t offset, CKeywordResultData& record) const {
    return ReadDetail(index, offset, record, ReadKeywordDetailRecord);
}

bool CQuillaryDataManager::ReadDomainDetail(int index, int64_t offset, CDomainResultData& record) const {
    return ReadDetail(index, offset, record, ReadDomainDetailRecord);
}

uint64_t CQuillaryDataManager::DetailExtent(int index, int64_t offset) const {
    const CQLProject& project = m_arrProjects[index];
    const CPrjStatData& prj = project.m_PrjStat;
    auto& of = m_detailExtentsOf;
    if (of.index != index || of.id != project.m_nId || of.keywords != prj.m_mapKeywords.GetCount() ||
        of.domains != prj.m_mapDomains.GetCount() || of.lastUpdate != prj.m_tLastUpdate) {
        m_detailExtents.Build(prj);
        of.index = index;
        of.id = project.m_nId;
        of.keywords = prj.m_mapKeywords.GetCount();
        of.domains = prj.m_mapDomains.GetCount();
        of.lastUpdate = prj.m_tLastUpdate;
    }
    return m_detailExtents.ExtentOf(offset);
}

bool CQuillaryDataManager::LoadKeywordDetail(int index, int64_t offset) {
    return LoadDetail(index, offset, m_KeywordDetail, ReadKeywordDetailRecord);
}

bool CQuillaryDataManager::LoadDomainDetail(int index, int64_t offset) {
    return LoadDetail(index, offset, m_DomainDetail, ReadDomainDetailRecord);
}

int GetSearchDepth() { return CQuillaryDataManager::GetInstance().m_Options.m_nSearchDepth; }
void SetSearchDepth(int depth) { CQuillaryDataManager::GetInstance().m_Options.m_nSearchDepth = depth; }
