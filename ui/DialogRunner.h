// Every modal dialog of the program runs through here, so a test can answer it: the hook gets
// the dialog (it may set its controls first) and returns the button id that ends it.
#pragma once

#include <functional>

class wxDialog;

using DialogRunnerHook = std::function<int(wxDialog& dialog)>;

int RunModalDialog(wxDialog& dialog);
// Installs hook (an empty one restores ShowModal) and returns the previous one.
DialogRunnerHook SetDialogRunnerHook(DialogRunnerHook hook);

// Message boxes of the core (platform/Hooks.h) shown by wx over the innermost modal dialog,
// else over the main window.
void InstallWxMessageBox();
