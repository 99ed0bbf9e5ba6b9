#include "gui/support/TestProjects.h"

#include <gtest/gtest.h>

#include "engine/QuillaryDataManager.h"
#include "ui/ProjectView.h"

uint32_t AddUnanalysedProject(CProjectView& tree, const char16_t* name, const char16_t* keyword) {
    CQuillaryDataManager& data = CQuillaryDataManager::GetInstance();
    CQLProject project;
    project.SetId(data.m_arrProjects.GetSize() + 1);
    project.m_strName = name;
    project.m_strCountry = u"US";
    project.m_arrKeywords.Add(keyword);
    EXPECT_TRUE(project.CreateFolder());
    tree.InsertProjectItem(data.m_arrProjects.Add(project));
    return static_cast<uint32_t>(project.GetId());
}
