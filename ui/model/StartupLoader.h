// The main window's start-up load and its close-path save, written against two interfaces so
// that tests drive them with fakes: the data side (data manager, region data, templates) and the
// window side (tree, panes, messages, quitting).
#pragma once

#include <cstdint>
#include <string>

#include "platform/Folders.h"
#include "platform/String.h"

class IStartupData {
public:
    virtual ~IStartupData() = default;
    virtual bool LoadRegionData(const CString& path) = 0;
    // A config.ml that exists but does not load is moved aside by the loader when it can be.
    virtual bool LoadConfigFile(const CString& path) = 0;
    virtual void ResetToDefaults() = 0;
    virtual void LoadAllProjectStats() = 0;
    virtual int GetProjectCount() const = 0;
    virtual uint32_t GetProjectId(int index) const = 0;
    virtual bool LoadTemplates(const CString& folder) = 0;
    virtual bool SaveConfigFile(const CString& path) = 0;
};

class IStartupWindow {
public:
    virtual ~IStartupWindow() = default;
    virtual void HideMainControls() = 0;
    virtual void HideLowerPane() = 0;
    virtual void FillProjectTree() = 0;
    virtual void SelectProjectById(uint32_t id) = 0;
    // Opens the New Project wizard once the event loop runs.
    virtual void PostNewProject() = 0;
    // Ends the program with exit code 0 once the event loop runs; the window is still shown.
    virtual void QuitAfterStartup() = 0;
    virtual void ShowMessage(const CString& text, unsigned style) = 0;
};

struct CStartupFolders {
    DataFolderStatus dataStatus = DataFolderStatus::NoBase;
    std::string dataFolder; // ends in '/' when known
    int dataError = 0;      // errno of a failed creation
    CString programFolder;  // ends in '/'
};

// The folders of this run: the data folder by GetXdgDataFolder, the program folder.
CStartupFolders GetStartupFolders();

class CStartupLoader {
public:
    // Loads region data, config.ml, the projects' summaries, the tree and the templates. False
    // when start-up stopped (region data or templates could not be read): the program quits.
    bool LoadStartupData(IStartupData& data, IStartupWindow& window, const CStartupFolders& folders);

    // The close handler's save of config.ml. Nothing is saved when start-up stopped, without a
    // data folder, or while a config.ml that failed to load is still at its path; a failed save
    // shows "Failed in creating %s" with the path. True when nothing needed reporting.
    bool SaveConfigAtClose(IStartupData& data, IStartupWindow& window);
    bool CanSaveConfig() const;

    const CString& GetConfigPath() const { return m_strConfigPath; }
    bool HasStopped() const { return m_bStopped; }

private:
    CString m_strConfigPath;
    bool m_bLoaded = false;
    bool m_bStopped = false;
    bool m_bBadConfigInPlace = false;
};

// The id of the message that names a data folder that cannot be used.
constexpr unsigned IDS_NO_DATA_FOLDER = 900;
