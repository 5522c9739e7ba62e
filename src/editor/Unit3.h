// The column chooser (TForm3): picks a column of the open table.
#pragma once

#include <QDialog>

namespace tabulari {

class TForm3 : public QDialog
{
public:
    TForm3();
};

} // namespace tabulari
