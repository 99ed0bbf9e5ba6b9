// What the report side asks of the main window: the project its current location shows. The
// user interface installs its main window here; without one (tests, and before the window
// exists) no project is current.
#pragma once

#include "platform/String.h"

class IMainFrameLink {
public:
    virtual ~IMainFrameLink() = default;
    // The project id of the main window's current location; false when it shows no project.
    virtual bool GetCurrentProjectId(int& id) const = 0;
    // The caption of an exported list of the given EListTitleKind; empty without a window.
    virtual CString GetListTitle(int kind) const { return CString(); }
};

// The installed main window, or null.
IMainFrameLink* GetMainFrameLink();
// Installs link (null removes it) and returns the previous one; the caller keeps it alive.
IMainFrameLink* SetMainFrameLink(IMainFrameLink* link);
