#include "ui/model/StartupLoader.h"

#include <cstring>
#include <unistd.h>

#include "lib/src/Tovan/FolderUtil.h"
#include "lib/src/Tovan/Log.h"
#include "platform/Hooks.h"
#include "platform/Utf.h"
#include "res/StringTable.h"

CStartupFolders GetStartupFolders() {
    CStartupFolders folders;
    folders.dataStatus = GetXdgDataFolder(folders.dataFolder, folders.dataError);
    folders.programFolder = GetProgramFolder();
    return folders;
}

bool CStartupLoader::LoadStartupData(IStartupData& data, IStartupWindow& window, const CStartupFolders& folders) {
    m_bLoaded = false;
    m_bStopped = false;
    m_bBadConfigInPlace = false;
    m_strConfigPath.Empty();
    // Without a data folder there is no config.ml path at all, so nothing can land in the
    // working folder.
    if (folders.dataStatus == DataFolderStatus::Ok && !folders.dataFolder.empty())
        m_strConfigPath = FromNativePath(folders.dataFolder + "config.ml");

    if (!data.LoadRegionData(folders.programFolder + u"regiondata.bin")) {
        LogError("start-up: the region data %s cannot be read", folders.programFolder + u"regiondata.bin");
        window.ShowMessage(LoadResString(193), MB_OK | MB_ICONERROR);
        window.QuitAfterStartup();
        m_bStopped = true;
        return false;
    }

    if (m_strConfigPath.IsEmpty()) {
        const std::string shown =
            folders.dataFolder.empty() ? std::string("~/.local/share/Varnolt/") : folders.dataFolder;
        const char* reason = folders.dataStatus == DataFolderStatus::NoBase ? "no home folder is known"
                                                                            : std::strerror(folders.dataError);
        LogError("start-up: no data folder (%s: %s)", shown, reason);
        window.ShowMessage(FormatString(LoadResString(IDS_NO_DATA_FOLDER), shown, reason), MB_OK | MB_ICONWARNING);
        data.ResetToDefaults();
    } else if (!data.LoadConfigFile(m_strConfigPath)) {
        data.ResetToDefaults();
        // A file that did not load and could not be moved aside is kept from every save.
        m_bBadConfigInPlace = ::access(NativePath(m_strConfigPath).c_str(), F_OK) == 0;
    }

    data.LoadAllProjectStats();
    const int projects = data.GetProjectCount();
    if (projects == 0) {
        window.HideMainControls();
        window.HideLowerPane();
    } else {
        window.FillProjectTree();
        window.SelectProjectById(data.GetProjectId(0));
    }

    if (!data.LoadTemplates(folders.programFolder + u"template")) {
        LogError("start-up: the report templates in %s cannot be read", folders.programFolder + u"template");
        window.ShowMessage(LoadResString(193), MB_OK | MB_ICONERROR);
        window.QuitAfterStartup();
        m_bStopped = true;
        return false;
    }

    if (projects == 0)
        window.PostNewProject();
    m_bLoaded = true;
    return true;
}

bool CStartupLoader::CanSaveConfig() const {
    return m_bLoaded && !m_bStopped && !m_strConfigPath.IsEmpty() && !m_bBadConfigInPlace;
}

bool CStartupLoader::SaveConfigAtClose(IStartupData& data, IStartupWindow& window) {
    if (!CanSaveConfig())
        return true;
    if (data.SaveConfigFile(m_strConfigPath))
        return true;
    window.ShowMessage(FormatString(LoadResString(160), m_strConfigPath), MB_OK | MB_ICONERROR);
    return false;
}
