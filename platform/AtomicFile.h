// Every data file is written to a temporary file in its own folder and renamed into place only
// after every write, flush, fsync and close succeeded, so a failed or interrupted save leaves
// the previous file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

#include "platform/String.h"

class CAtomicFile {
public:
    CAtomicFile() = default;
    ~CAtomicFile(); // abandons an unfinished file
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside path; mode is applied to the final file.
    bool Open(const CString& path, mode_t mode = 0644);
    // Opens path the way an export replaces a file the user keeps: refused, as opening it for
    // writing would be, when path is something other than a regular file (a folder, a device,
    // a FIFO) or a file the caller may not write; the new file keeps the permission bits of
    // the old one (0644 for a new file); what replacements of path cut short left behind is
    // removed first.
    bool OpenReplacing(const CString& path);
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flush, fsync and close; the file is complete but not yet in place.
    bool Finish();
    // Rename into place (after Finish) and sync the folder.
    bool Commit();
    // Finish and Commit.
    bool Close() { return Finish() && Commit(); }
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& TempPath() const { return m_tempPath; }
    int ErrorCode() const { return m_errno; }

private:
    int m_fd = -1;
    bool m_finished = false;
    bool m_failed = false;
    int m_errno = 0;
    std::string m_path;
    std::string m_tempPath;
};

// Test seam for a full disk: the atomic files of this process may write at most bytes more
// between them, and a write past that fails with ENOSPC; a negative value (the default) sets
// no limit. Returns the previous limit.
int64_t SetAtomicWriteLimit(int64_t bytes);

// Writes bytes to path atomically; false (old file kept) on any failure.
bool WriteFileAtomic(const CString& path, std::string_view bytes, mode_t mode = 0644);

// Removes what saves of these paths left behind when they were cut short: their temporary
// files (path + ".tmp" + six characters). A temporary file that a save of this process is
// writing at that moment is never touched: every CAtomicFile registers its temporary file from
// its creation until it is renamed or removed, and the removal holds the same lock. False when
// a stale file could not be removed.
bool RemoveStaleTempFiles(const std::vector<CString>& paths);

// The folder part of a native path: "." when it has no slash, "/" for an entry of the root.
std::string FolderOf(const std::string& path);
// Syncs the folder that holds the entry at path: a rename in it survives a power cut only then.
// False when the folder cannot be opened, synced or closed.
bool SyncFolder(const std::string& path);
// Whether there is an entry of any kind at the native path (a dangling link too).
bool PathExists(const std::string& path);
