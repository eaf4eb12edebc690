#pragma once
// The text view as assistive technology sees it: an editable, multi-line text
// with its caret and selection, read through Qt's text interface.

namespace qtplatform {

// Makes every TextView answer accessibility queries as an editable text.
// Safe to call more than once.
void InstallTextViewAccessibility();

}  // namespace qtplatform
