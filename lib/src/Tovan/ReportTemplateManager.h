// Every report template of the installation, loaded once at start-up from the sub-folders of
// the program's template folder. Templates that fail to load are left out without a word.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/src/Tovan/ReportTemplate.h"
#include "platform/String.h"

class CReportTemplateManager {
public:
    CReportTemplateManager() = default;
    virtual ~CReportTemplateManager();
    CReportTemplateManager(const CReportTemplateManager&) = delete;
    CReportTemplateManager& operator=(const CReportTemplateManager&) = delete;

    // The one manager of the process, built on first use.
    static CReportTemplateManager& GetInstance();

    // Replaces the list with the templates of folder's sub-folders; false only when the folder
    // cannot be listed. Pointers handed out before are invalid afterwards.
    bool LoadTemplates(const CString& folder);
    // The template of that name (ASCII case folded), else the first one, else null.
    CReportTemplate* FindTemplate(const std::string& name) const;
    // Null (logged) for an index outside the list; throws CTException on an empty list.
    CReportTemplate* GetTemplate(int index) const;
    int GetCount() const { return static_cast<int>(m_arrTemplates.size()); }
    void Clear();

private:
    std::vector<std::unique_ptr<CReportTemplate>> m_arrTemplates;
};
