#pragma once
// The guarded call: what a screen does when the database refuses something it
// does not handle itself.

#include "db/db_error.h"
#include "ui/platform.h"

class QWidget;

// Runs fn; a DbError it does not catch itself is shown in the plain box with
// the error's own text, and the screen stays as it was.
template <class F> void guarded(QWidget *parent, F &&fn) {
    try {
        fn();
    } catch (const DbError &e) {
        platform().plain(parent, e.text());
    }
}
