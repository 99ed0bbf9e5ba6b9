#include "report/MainFrameLink.h"

namespace {
IMainFrameLink* g_pMainFrameLink = nullptr;
}

IMainFrameLink* GetMainFrameLink() { return g_pMainFrameLink; }

IMainFrameLink* SetMainFrameLink(IMainFrameLink* link) {
    IMainFrameLink* previous = g_pMainFrameLink;
    g_pMainFrameLink = link;
    return previous;
}
