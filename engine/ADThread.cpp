#include "engine/ADThread.h"

#include "engine/ADThreadManager.h"
#include "engine/QuillaryDataManager.h"
#include "engine/SearchPageParser.h"

CString BuildSearchUrl(const CADThread& worker, const CString& server) {
    const CProjectArray& projects = g_pDataManager->m_arrProjects;
    if (worker.m_nProjectIndex < 0 || worker.m_nProjectIndex >= projects.GetSize())
        return CString();
    return BuildSearchUrl(worker.m_strKeyword, worker.m_nPage, projects[worker.m_nProjectIndex],
                          g_pADThreadManager->m_nResultsPerPage, server);
}
