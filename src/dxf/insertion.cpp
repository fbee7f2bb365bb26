/*
 * Puts the result table into the open drawing through the CAD's automation objects and its command
 * line. insertResultTable settles the layer first, then has the insertion file written, and last
 * sends the command that insertCommand builds. The file's texts carry that layer's name, so they
 * arrive on a layer already in its colour.
 */
#include "dxf/insertion.h"

#include "base/text.h"
#include "dxf/result_dxf.h"

namespace vorlix {

bool ensureLayer(cad::Object& document, std::string_view name, int16_t color) {
    cad::ObjectPtr layers = document.getObject("Layers");
    const int32_t last = layers->get("Count").toInt32() - 1;
    // Items count from 0, so an empty collection gives last = -1 and goes straight to Add.
    for (int32_t i = 0; i <= last; ++i) {
        cad::ObjectPtr layer = layers->call("Item", {cad::Value(i)}).toObject();
        if (equalsIgnoreAsciiCase(layer->get("Name").toString(), name)) {
            layer->put("Color", cad::Value(color));
            return true;
        }
    }
    cad::ObjectPtr added = layers->call("Add", {cad::Value(std::string(name))}).toObject();
    added->put("Color", cad::Value(color));
    return true;
}

std::string insertCommand(std::string_view dxfPath) {
    // A blank ends an answer at the CAD's prompts as \r does; the quotes keep a path with blanks
    // whole.
    return "-INSERT \"*" + std::string(dxfPath) + "\"\r0,0 1.0 0.0\r";
}

void insertResultTable(cad::Object& application, ResultTable& table, size_t resultLineCount, const fs::path& dxfPath,
                       unsigned codePage) {
    cad::ObjectPtr document = application.getObject("ActiveDocument");
    ensureLayer(*document, kInsertLayerName, kInsertLayerColor);
    if (resultLineCount == 0) return;
    writeResultTableDxf(table, int(resultLineCount), dxfPath, codePage);
    if (!fileExists(dxfPath)) return;
    // The CAD reads the path: the system's own form, with backslashes on Windows.
    document->call("SendCommand", {insertCommand(pathToUtf8(fs::path(dxfPath).make_preferred()))});
}

}  // namespace vorlix
