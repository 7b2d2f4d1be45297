// QVLBrowser: the board browser. Its one argument, when given, is the board or thread to open.
#include "browser/window/MainApp.h"

int main(int argc, char** argv) { return CMainApp::Run(argc, argv); }
