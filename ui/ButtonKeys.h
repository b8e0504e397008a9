#pragma once

class QObject;

// Enter (Return or the keypad's Enter) presses the focused push button, as Space does, in every
// window of the application: a QPushButton presses itself on Enter only when it is a dialog's
// default, and none of the program's buttons is. Installed once on the application.
void EnterPressesFocusedButton(QObject *application);
