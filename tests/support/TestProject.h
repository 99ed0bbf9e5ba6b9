// Projects as the tests add them to a data manager: one place that builds them, so that every
// suite's projects are made alike. What a field leaves empty stays as a new project has it.
#pragma once

#include <string>
#include <vector>

#include "engine/QLProject.h"
#include "engine/QuillaryDataManager.h"

struct TestProject {
    int id = 0;
    std::u16string name;
    std::vector<std::u16string> keywords;
    std::u16string country;
    std::u16string region;
    std::u16string googleDomain;
    std::u16string language;
    CString folder; // the project's folder (m_strDbPath); not created here
};

// The usual search location of the tests: the United States, google.com, English.
inline TestProject UsProject(int id, std::u16string name, std::vector<std::u16string> keywords) {
    TestProject p;
    p.id = id;
    p.name = std::move(name);
    p.keywords = std::move(keywords);
    p.country = u"US";
    p.googleDomain = u"google.com";
    p.language = u"en";
    return p;
}

// Adds the project to the end of data's list; returns its index there.
inline int AddProject(CQuillaryDataManager& data, const TestProject& setup) {
    CQLProject project;
    project.SetId(setup.id);
    project.m_strName = CString(setup.name);
    project.m_strCountry = CString(setup.country);
    project.m_strRegion = CString(setup.region);
    project.m_strGoogleDomain = CString(setup.googleDomain);
    project.m_strLanguage = CString(setup.language);
    project.m_strDbPath = setup.folder;
    for (const std::u16string& k : setup.keywords)
        project.m_arrKeywords.Add(CString(k));
    return data.m_arrProjects.Add(project);
}

// Every keyword of the project queued for a run, as a run without reusable results queues them.
inline void QueueEveryKeyword(CQLProject& project) {
    project.m_arrQueuedKeywords.Copy(project.m_arrKeywords);
    project.m_nKeywordsLeft = project.m_arrQueuedKeywords.GetSize();
}
