// The start-up load's data side on the program's real objects: the data manager, the region
// data file and the template manager.
#pragma once

#include "ui/model/StartupLoader.h"

class CQuillaryDataManager;

class CDataManagerStartup : public IStartupData {
public:
    explicit CDataManagerStartup(CQuillaryDataManager& manager) : m_manager(manager) {}
    bool LoadRegionData(const CString& path) override;
    bool LoadConfigFile(const CString& path) override;
    void ResetToDefaults() override;
    void LoadAllProjectStats() override;
    int GetProjectCount() const override;
    uint32_t GetProjectId(int index) const override;
    bool LoadTemplates(const CString& folder) override;
    bool SaveConfigFile(const CString& path) override;

private:
    CQuillaryDataManager& m_manager;
};
