// The editor window (TForm2): one table in a grid, with an entry field per column.
#pragma once

#include <QDialog>

namespace tabulari {

class TForm2 : public QDialog
{
public:
    TForm2();
};

} // namespace tabulari
