#pragma once

#include "model/TariffModel.h"

#include <QString>
#include <functional>
#include <new>
#include <utility>

// Builds a window into its global reference the way the program relies on: the reference holds
// the window's address before the constructor runs, and is null again when the constructor
// fails (the exception passes on).
template <class Form, class... Args> void CreateForm(Form *&reference, Args &&...args)
{
    void *const memory = ::operator new(sizeof(Form));
    reference = static_cast<Form *>(memory);
    try {
        new (memory) Form(std::forward<Args>(args)...);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
}

// SIGXFSZ ignored (a write past a file size limit fails instead of ending the program),
// application name "Rodaro", desktop file name, decimal separator of the system locale, Qt's
// own translations for the system locale, the program's font, Enter pressing the focused button
// in every window. Call right after the QApplication
// exists, before anything converts a number.
void PrepareApplication();

// Opens the tariff file into the program's model and puts its rates in force, then creates
// the windows in the order Form1, Form2, Form3, Form4 (main, results, about, settings),
// hidden, hands them the model and connects them. A tariff file that cannot be read, or whose
// restore cannot be written, is told once in the general error report and the program goes on
// with the built-in rates. On failure the windows already made and the
// model are destroyed and the exception passes on.
void CreateForms(const QString &tariffFileName = QString::fromLatin1(TariffFileName));

// Destroys the windows that exist, Form4 first and Form1 last, then the model.
void DestroyForms() noexcept;

// Creates the windows with `createForms`, shows the main window and runs the event loop until
// it closes; a failure before the loop runs is shown as the general error report. The windows
// are destroyed before returning. Returns the program's exit code, which is always 0.
int RunApplication(const std::function<void()> &createForms = [] { CreateForms(); });
