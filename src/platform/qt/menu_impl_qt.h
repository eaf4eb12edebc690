#pragma once
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "platform/interface/menus.h"

struct TMenuItem::Impl {
    QPointer<QAction> action;
    QPointer<QMenu> submenu;
};

struct TMainMenu::Impl {
    QPointer<QMenuBar> bar;
};
