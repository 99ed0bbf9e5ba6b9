// Renders the program's SVG icon into the PNG sizes of the desktop's hicolor theme:
//   varnolt-render-icons <icon.svg> <output folder>
// writes <output folder>/<N>x<N>/apps/varnolt.png for every size. Needs no display.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/bmpbndl.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon.svg> <output folder>\n", argv[0]);
        return 2;
    }
    wxInitializer init;
    wxInitAllImageHandlers();
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream svg;
    svg << in.rdbuf();
    if (!in || svg.str().empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(svg.str().c_str(), wxSize(size, size));
        const wxImage image = bundle.GetBitmap(wxSize(size, size)).ConvertToImage();
        const wxString folder = wxString::Format("%s/%dx%d/apps", wxString::FromUTF8(argv[2]), size, size);
        if (!wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL) || !image.IsOk() ||
            !image.SaveFile(folder + "/varnolt.png", wxBITMAP_TYPE_PNG)) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
