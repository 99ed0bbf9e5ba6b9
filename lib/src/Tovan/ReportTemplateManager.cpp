#include "lib/src/Tovan/ReportTemplateManager.h"

#include <memory>
#include <string_view>

#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/PathUtil.h"
#include "lib/src/Tovan/TException.h"
#include "platform/String.h"

namespace {

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

} // namespace

CReportTemplateManager::~CReportTemplateManager() = default;

CReportTemplateManager& CReportTemplateManager::GetInstance() {
    static CReportTemplateManager manager;
    return manager;
}

void CReportTemplateManager::Clear() { m_arrTemplates.clear(); }

bool CReportTemplateManager::LoadTemplates(const CString& folder) {
    Clear();
    std::vector<CString> entries;
    // An empty folder lists fine; a folder that cannot be read is a broken installation.
    if (!ListFolder(PathJoin(folder, u"*.*"), entries)) {
        LogError("failed in listing the template folder %s", folder);
        return false;
    }
    for (const CString& path : entries) {
        if (!IsDirectory(path))
            continue;
        auto t = std::make_unique<CReportTemplate>();
        t->m_strFolder = path;
        if (t->Load(PathJoin(path, u"main.xml")))
            m_arrTemplates.push_back(std::move(t));
    }
    return true;
}

CReportTemplate* CReportTemplateManager::FindTemplate(const std::string& name) const {
    for (const auto& t : m_arrTemplates)
        if (EqualsAsciiNoCase(t->GetName(), name))
            return t.get();
    return m_arrTemplates.empty() ? nullptr : m_arrTemplates.front().get();
}

CReportTemplate* CReportTemplateManager::GetTemplate(int index) const {
    if (m_arrTemplates.empty())
        VARNOLT_THROW_SERIOUS("template has not been initialized");
    if (index < 0 || index >= GetCount()) {
        LogError("template index %d out of range", index);
        return nullptr;
    }
    return m_arrTemplates[static_cast<size_t>(index)].get();
}
