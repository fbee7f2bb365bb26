#include "app/vorlix_unit.h"

namespace vorlix {

// Row highlight in the preview and on the CAD screen, and text insertion into the drawing.
void TForm102::StringGrid1Click() {}
void TForm102::Button1Click() {}

}  // namespace vorlix
