// Entry point of vorlaxGUI.
#include "app/application.h"

int main(int argc, char** argv) { return vorlax::RunApplication(argc, argv); }
