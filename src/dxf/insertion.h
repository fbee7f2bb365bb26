// Putting the result table into the CAD's current drawing: the layer of the texts, the
// insertion file and the CAD's insert command for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/files.h"
#include "cad/automation.h"
#include "capture/result_table.h"
#include "capture/work_files.h"
#include "dxf/result_dxf.h"

namespace vorlix {

// Gives the document a layer of that name in that colour: the first layer whose name
// matches with ASCII letters compared without case is recoloured (its name kept), else a
// new one is added. Always true. Automation errors propagate as cad::AutomationError.
bool ensureLayer(cad::Object& document, std::string_view name, int16_t color);

// The command that inserts the file, exploded, at the origin with scale 1 and rotation 0.
std::string insertCommand(std::string_view dxfPath);

// The insertion after the CAD has been reached: the layer on every call; then, when the
// last OCR result had lines, the table is sized to them, written to dxfPath in `codePage`
// and, if the file is there, inserted with the insert command. Errors of the automation
// calls (cad::AutomationError) and of the file (FileError) reach the caller; what was done
// before them stays done.
void insertResultTable(cad::Object& application, ResultTable& table, size_t resultLineCount, const fs::path& dxfPath,
                       unsigned codePage);

}  // namespace vorlix
