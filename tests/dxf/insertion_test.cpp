// The command that inserts the written DXF file into the drawing.
#include <gtest/gtest.h>

#include "dxf/insertion.h"

namespace vorlix {
namespace {

TEST(TextInsertion, TheCommandNamesTheFileInQuotesWithAnAsterisk) {
    EXPECT_EQ(insertCommand("C:\\Tools\\temp.dxf"), "-INSERT \"*C:\\Tools\\temp.dxf\"\r0,0 1.0 0.0\r");
}

}  // namespace
}  // namespace vorlix
