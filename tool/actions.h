// The eight device operations of the "PIC - Actions" frame.
#pragma once

namespace vorlax {

class Window;

void WritePic(Window& window);
// A file chosen to read into (and remembered), the tool run, the file handed to the configured
// owner, shown in its tab and, when "Display HEX file after reading" is on, made current.
void ReadPic(Window& window);
void ComparePic(Window& window);
void TestBlank(Window& window);
void ErasePic(Window& window);
void ReanimatePic(Window& window);
void RemoveCp(Window& window);
void RunPic(Window& window);

}  // namespace vorlax
