// Numeric ids that stay the same across runs, so stored records can refer to the objects that
// carry them, and the one counter of the last id handed out, saved with the configuration.
#pragma once

class CConfigNode;

// The highest id handed out so far. Used by the user-interface thread only, hence no lock.
extern int g_nIdCount;

// Hands out the next id (the counter plus one, which the counter then holds). At the counter's
// limit there is none: false, counter unchanged, so ids stay unique.
bool TakeNextId(int& id);

class CIDObj {
public:
    CIDObj() = default;
    virtual ~CIDObj() = default;

    // Writes the key "id" into node; a failed write throws CTException.
    bool SaveId(CConfigNode* node) const;

    int GetId() const { return m_nId; }
    void SetId(int id) { m_nId = id; }

    int m_nId = 0;
};

// Stands for the persistence of g_nIdCount (key "idcount"); holds no state of its own.
class SysIDGenerator {
public:
    static SysIDGenerator& Instance();

    // Writes the key "idcount"; a failed write throws CTException.
    bool SaveIdCount(CConfigNode* node) const;
    // Reads "idcount" into g_nIdCount; false, counter unchanged, when the key is absent.
    bool LoadIdCount(const CConfigNode* node) const;

private:
    SysIDGenerator() = default;
};
