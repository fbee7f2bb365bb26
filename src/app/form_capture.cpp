#include "app/vorlix_unit.h"

namespace vorlix {

// Capture of a drawing region and its recognition.
void TForm102::Button2Click() {}

}  // namespace vorlix
