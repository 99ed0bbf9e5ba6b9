#include "ui/model/StartupData.h"

#include "engine/QuillaryDataManager.h"
#include "engine/RegionData.h"
#include "lib/src/Tovan/ReportTemplateManager.h"

bool CDataManagerStartup::LoadRegionData(const CString& path) {
    return ::LoadRegionData(m_manager.m_arrCountries, m_manager.m_arrLanguages, m_manager.m_arrGoogleDomains, path);
}

bool CDataManagerStartup::LoadConfigFile(const CString& path) { return m_manager.LoadConfigFile(path); }

void CDataManagerStartup::ResetToDefaults() { m_manager.ResetToDefaults(); }

void CDataManagerStartup::LoadAllProjectStats() { m_manager.LoadAllProjectStats(); }

int CDataManagerStartup::GetProjectCount() const { return m_manager.m_arrProjects.GetSize(); }

uint32_t CDataManagerStartup::GetProjectId(int index) const {
    return static_cast<uint32_t>(m_manager.m_arrProjects[index].GetId());
}

bool CDataManagerStartup::LoadTemplates(const CString& folder) {
    return CReportTemplateManager::GetInstance().LoadTemplates(folder);
}

bool CDataManagerStartup::SaveConfigFile(const CString& path) { return m_manager.SaveConfigFile(path); }
