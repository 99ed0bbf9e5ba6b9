#include "ui/QuillaryApp.h"

wxIMPLEMENT_APP(CQuillaryApp);
