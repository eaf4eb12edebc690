#pragma once
// Bridges between the platform's Qt-free types and Qt, for the implementation only.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/interface/controls.h"
#include "platform/interface/graphics.h"

namespace qtplatform {

inline QWidget* ToQt(NativeWidget* native) { return reinterpret_cast<QWidget*>(native); }
inline NativeWidget* FromQt(QWidget* widget) { return reinterpret_cast<NativeWidget*>(widget); }
inline QWidget* WidgetOf(const TControl& control) { return ToQt(control.Native()); }

inline QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline std::string ToStdString(const QString& text) { return text.toStdString(); }

// Paths are the operating system's bytes; Qt sees them through the file-name codec.
inline QString PathToQString(const std::string& path) { return QString::fromLocal8Bit(path.data(), qsizetype(path.size())); }

QFont ToQFont(const TFont& font);
// A system colour is looked up in the palette under the role given.
QColor ToQColor(TColor color, const QPalette& palette, QPalette::ColorRole role);
TColor FromQColor(const QColor& color);

}  // namespace qtplatform
