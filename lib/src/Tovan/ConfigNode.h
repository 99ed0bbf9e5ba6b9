// One node of the configuration tree: a tag name, key/value lines in file order and child nodes.
// A loaded tree is read through the Get functions; a tree being written is streamed, so each
// Write/Add call goes to the owner's file at once and no values are kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/String.h"

class CConfigFileManager;

class CConfigNode {
public:
    explicit CConfigNode(CConfigFileManager* owner = nullptr);
    virtual ~CConfigNode();
    CConfigNode(const CConfigNode&) = delete;
    CConfigNode& operator=(const CConfigNode&) = delete;

    // Reading. Keys and names are lower-cased (A-Z only) before the lookup; a missing key is
    // false with the output left as it was.
    bool GetRawValue(std::string_view key, std::string& value) const;
    bool GetStringUtf8(std::string_view key, std::string& value) const;
    bool GetString(std::string_view key, CString& value) const;
    bool GetInt(std::string_view key, int& value) const;
    bool GetInt64(std::string_view key, int64_t& value) const;
    bool GetStringArray(std::string_view key, CStringArray& items) const;
    // previous null: the first child of that name; else the next node of previous's chain.
    CConfigNode* GetChildNode(std::string_view name, const CConfigNode* previous = nullptr) const;
    std::string GetName() const { return m_strName; }
    int GetDepth() const { return m_nDepth; }
    // The first node of each distinct child name; the others hang from GetNext.
    const std::vector<std::unique_ptr<CConfigNode>>& GetChildren() const { return m_arrChildren; }
    CConfigNode* GetNext() const { return m_pNext.get(); }
    // Values in file order, each in its written form (escapes and quotes kept).
    const std::vector<std::pair<std::string, std::string>>& GetValues() const { return m_arrValues; }
    void Clear();

    // Writing: each call writes its line to the owner's file at once.
    CConfigNode* AddChildNode(std::string_view name);
    bool WriteCloseTag();
    // Throws CTException when the line cannot be written.
    bool WriteRawValue(std::string_view key, std::string_view value);
    bool WriteInt(std::string_view key, int value);
    bool WriteStringList(std::string_view key, const std::vector<std::string>& items);
    bool WriteStringUtf8(std::string_view key, std::string_view text);
    bool WriteString(std::string_view key, const CString& text);
    bool WriteStringArray(std::string_view key, const CStringArray& items);

    // Parses this node's content from cursor up to its closing tag or the end of the text.
    // False for a non-serious syntax error; throws CTException for a serious one.
    bool ParseNode(const char*& cursor);

private:
    friend class CConfigFileManager;

    void SetOwner(CConfigFileManager* owner) { m_pOwner = owner; }
    void WriteOpenTag();
    const std::string* FindValue(std::string_view key) const;
    // Both book the memory they take with the owner's load; null/false once its budget is spent.
    CConfigNode* AddParsedChild(std::string name);
    bool AddValue(std::string key, std::string value);

    // The next node of the same name owns the rest of the chain.
    std::unique_ptr<CConfigNode> m_pNext;
    int m_nDepth = 0;
    std::string m_strName;
    std::string m_strIndent;
    std::vector<std::unique_ptr<CConfigNode>> m_arrChildren;
    // Reader only: the last node of each child's same-name chain.
    std::vector<CConfigNode*> m_arrChainTails;
    std::vector<std::pair<std::string, std::string>> m_arrValues;
    std::unordered_map<std::string, size_t> m_mapChildIndex;
    std::unordered_map<std::string, size_t> m_mapValueIndex;
    CConfigFileManager* m_pOwner = nullptr;
};

// Escaping for values and texts: a line feed becomes \n, a carriage return \r, and a backslash
// goes before each of " < > # and backslash.
std::string EscapeValue(std::string_view text);
std::u16string EscapeValueW(std::u16string_view text);
// \n and \r become the line breaks again, any other escaped character stands for itself; a lone
// backslash at the very end is logged and dropped.
std::string UnescapeValue(std::string_view text);
std::u16string UnescapeValue(std::u16string_view text);
