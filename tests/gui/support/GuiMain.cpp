// The window tests' main: wx started once with the program's application object (its OnInit is
// not run; each test starts the parts it needs), then every test.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "ui/QuillaryApp.h"

wxIMPLEMENT_APP_NO_MAIN(CQuillaryApp);

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new CQuillaryApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "no display: run the window tests under xvfb-run\n");
        return 1;
    }
    wxInitAllImageHandlers();
    wxTheApp->SetExitOnFrameDelete(false);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
