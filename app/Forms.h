#pragma once

class TForm1;
class TForm2;
class TForm3;
class TForm4;

// The four windows, each created once at start-up. A reference is set before its window's
// constructor runs and is null before that and after the window is destroyed.
extern TForm1 *Form1;
extern TForm2 *Form2;
extern TForm3 *Form3;
extern TForm4 *Form4;
