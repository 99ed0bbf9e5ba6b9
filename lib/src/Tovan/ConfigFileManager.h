// Owns one configuration file: loads the whole file into a tree of CConfigNode hanging from the
// root, or streams a new file out through the root and the nodes added to it. Saves go to a
// temporary file that replaces the old one only once everything was written and synced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "lib/src/Tovan/ConfigNode.h"
#include "lib/src/Tovan/TException.h"
#include "platform/AtomicFile.h"
#include "platform/String.h"

class CConfigFileManager {
public:
    // Larger files are refused rather than read in part.
    static constexpr uint64_t kMaxFileSize = 104857600;
    // The program's own files nest a few levels; deeper text fails the load instead of
    // exhausting the stack.
    static constexpr int kMaxDepth = 256;
    // The memory a load may spend on its tree of nodes and values, beyond the text itself. Real
    // files need about their own size (a value holds its text once); a file of empty nodes or
    // values would need tens of times its size and fails the load instead.
    static constexpr uint64_t kLoadBudgetBase = uint64_t{64} << 20;
    static constexpr uint64_t kLoadBudgetPerByte = 4;
    static constexpr uint64_t LoadBudget(uint64_t textBytes) {
        return kLoadBudgetBase + kLoadBudgetPerByte * textBytes;
    }

    CConfigFileManager();
    virtual ~CConfigFileManager();
    CConfigFileManager(const CConfigFileManager&) = delete;
    CConfigFileManager& operator=(const CConfigFileManager&) = delete;

    // False when the file cannot be read, is too large, has a non-serious syntax error or needs
    // more than LoadBudget of its size; throws CTException for a serious syntax error.
    bool Load(const CString& path);
    // Throws CTException when the file cannot be created.
    bool OpenForWrite(const CString& path, mode_t mode = 0600);
    // Ends a write by putting the new file in place (throws CTException, keeping the old file,
    // when that fails) and clears the tree.
    void Close();
    // Drops a write in progress; the old file stays as it was.
    void Abandon();
    // Builds "failed in parsing data file , line:%d. msg: %s"; serious: logs and throws,
    // otherwise logs an error line.
    void ReportParseError(std::string_view message, bool serious);
    [[noreturn]] void ThrowParseError(std::string_view message);

    CConfigNode* GetRootNode() { return &m_root; }
    const CConfigNode* GetRootNode() const { return &m_root; }
    int GetLineCount() const { return m_nLine; }
    bool IsWriting() const { return m_bWriting; }

    // 1 when the loaded file began with the UTF-8 byte-order mark; when 1 at OpenForWrite the
    // mark is written first.
    int m_bBOM = 0;
    // 1: key/value syntax; 0: free text (report template descriptions).
    int m_bStrict = 1;

private:
    friend class CConfigNode;

    // Appends text (line feeds as they are) to the file being written; false once a write failed.
    bool WriteText(std::string_view text);
    bool FlushWrite();
    bool FinishWrite();
    void CountLine() { ++m_nLine; }
    // Books bytes of the tree being parsed; false once the load's budget is spent.
    bool ChargeLoad(uint64_t bytes);

    int m_nLine = 0;
    CConfigNode m_root;
    uint64_t m_nLoadCharged = 0;
    uint64_t m_nLoadBudget = LoadBudget(0);

    CAtomicFile m_file;
    std::string m_writeBuffer;
    bool m_bWriting = false;
    bool m_bWriteFailed = false;
    int m_nUncaughtAtOpen = 0;
};
