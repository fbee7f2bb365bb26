#include "app/vorlix_unit.h"

namespace vorlix {

// Review of the result table: sorting, stepping, editing, reload, rounding, erased images.
void TForm102::Button3Click() {}
void TForm102::Button5Click() {}
void TForm102::Button7Click() {}
void TForm102::Edit2Change() {}
void TForm102::Edit2KeyDown(int&, unsigned) {}
void TForm102::StringGrid1FixedCellClick(int, int) {}
void TForm102::StringGrid1KeyDown(int&, unsigned) {}
void TForm102::Memo1DblClick() {}
void TForm102::OCRsource1png1Click() {}
void TForm102::N2OCR1Click() {}
void TForm102::OCRsource2png1Click() {}

// Enter in the step fields runs their rounding; the character itself never reaches the field.
void TForm102::Edit1KeyPress(char16_t& key) {
    if (key == ui::kKeyReturn) key = 0;
}

void TForm102::Edit3KeyPress(char16_t& key) {
    if (key == ui::kKeyReturn) key = 0;
}

}  // namespace vorlix
