#include "engine/core/Fields.h"
#include "engine/core/TypeDescription.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Every name content may write for `fields` and the records inside them, as "Type.Field.Inner".
void CollectNames(const std::vector<FieldDescription>& fields, const std::string& prefix,
                  std::vector<std::string>& names, std::vector<std::string>& aliases) {
    for (const FieldDescription& f : fields) {
        names.push_back(prefix + f.name);
        for (const std::string& alias : f.aliases)
            aliases.push_back(prefix + f.name + " (former '" + alias + "')");
        CollectNames(f.fields, prefix + f.name + ".", names, aliases);
    }
}

std::string LastSegment(const std::string& path) {
    return path.substr(path.rfind('.') + 1);
}

// Every type the game registers (the engine's, the framework's and its own) is instantiated and
// reflected: each field name, and each record's inside them, follows the one casing rule.
TEST(RegisteredTypes, EveryReflectedFieldNameIsPascalCase) {
    const std::vector<TypeDescription> types = DescribeRegisteredTypes();
    ASSERT_GT(types.size(), 100u) << "the game's types are not all linked in";
    std::vector<std::string> offenders;
    size_t checked = 0;
    for (const TypeDescription& type : types) {
        std::vector<std::string> names, aliases;
        CollectNames(type.fields, type.name + ".", names, aliases);
        for (const std::string& name : names)
            if (!IsPascalCaseFieldName(LastSegment(name)))
                offenders.push_back(name);
        checked += names.size();
        // A former name that still follows the rule would never have needed renaming.
        for (const std::string& alias : aliases)
            if (IsPascalCaseFieldName(
                    alias.substr(alias.find('\'') + 1, alias.rfind('\'') - alias.find('\'') - 1)))
                offenders.push_back(alias);
    }
    EXPECT_GT(checked, 500u);
    std::string listed;
    for (const std::string& o : offenders)
        listed += "\n  " + o;
    EXPECT_TRUE(offenders.empty()) << offenders.size() << " field names break the casing rule:" << listed;
}

} // namespace
} // namespace engine
