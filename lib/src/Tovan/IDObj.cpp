#include "lib/src/Tovan/IDObj.h"

#include <climits>

#include "lib/src/Tovan/ConfigNode.h"
#include "lib/src/Tovan/Log.h"

int g_nIdCount = 0;

bool TakeNextId(int& id) {
    if (g_nIdCount == INT_MAX)
        return false;
    id = ++g_nIdCount;
    return true;
}

bool CIDObj::SaveId(CConfigNode* node) const {
    if (!node)
        return false;
    return node->WriteInt("id", m_nId);
}

SysIDGenerator& SysIDGenerator::Instance() {
    static SysIDGenerator instance;
    return instance;
}

bool SysIDGenerator::SaveIdCount(CConfigNode* node) const {
    if (!node)
        return false;
    return node->WriteInt("idcount", g_nIdCount);
}

bool SysIDGenerator::LoadIdCount(const CConfigNode* node) const {
    int count = 0;
    if (!node || !node->GetInt("idcount", count)) {
        VARNOLT_LOG_ERROR("failed in loading idcount");
        return false;
    }
    g_nIdCount = count;
    return true;
}
