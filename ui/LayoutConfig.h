// The window-layout profile (varnolt.conf): wxFileConfig's reading and keys, saved through our
// atomic write. wxFileConfig's own flush writes a temporary file, unlinks the old file and
// renames without fsync, so a kill in between leaves no layout at all, and its temporaries
// (varnoltXXXXXX) are never removed.
#pragma once

#include <string>

#include <wx/fileconf.h>

#include "platform/String.h"

class CLayoutConfig : public wxFileConfig {
public:
    // path: the profile file; its folder must exist.
    explicit CLayoutConfig(const wxString& path);
    // Saves what is unsaved, before wxFileConfig's destructor would flush it its own way.
    ~CLayoutConfig() override;

    // The whole profile as text, then temp file, fsync, rename. False when it could not be
    // written; the file on disk is then the previous one, and the next flush tries again.
    bool Flush(bool currentOnly = false) override;

private:
    // The whole profile in the file's form.
    bool ToText(std::string& bytes);

    CString m_path;
    // The profile as read or last saved, so an unchanged one is not rewritten.
    std::string m_written;
};

// Removes what cut-short saves of folder/varnolt.conf left: our temporary files
// (varnolt.conf.tmpXXXXXX) and those of wxFileConfig's own flush (varnoltXXXXXX).
void RemoveStaleLayoutFiles(const std::string& folder);
