// The files window (TForm4): lists the files of a database and copies them into a folder.
#pragma once

#include <QDialog>

namespace tabulari {

class TForm4 : public QDialog
{
public:
    TForm4();
};

} // namespace tabulari
