// The eight device operations of the "PIC - Actions" frame.
#pragma once

namespace vorlax {

void WritePic();
void ReadPic();
void ComparePic();
void TestBlank();
void ErasePic();
void ReanimatePic();
void RemoveCp();
void RunPic();

}  // namespace vorlax
