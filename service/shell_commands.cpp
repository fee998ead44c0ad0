#include "service/shell_commands.h"

#include "service/check_command.h"
#include "service/history_command.h"
#include "service/import_command.h"
#include "service/set_command.h"

std::optional<int> runShellCommand(const StartOptions& options)
{
    if (options.history)
        return runHistoryCommand(options);
    if (!options.importPath.isEmpty())
        return runImportCommand(options);
    if (options.check)
        return runCheckCommand(options);
    if (options.set)
        return runSetCommand(options);
    return std::nullopt;
}
