# The rules of dispatch/ and records/ that need no window: what the pages
# decide, show and send, apart from the windows that show it. They build the
# rules library (no Qt Widgets in it) and are checked as a layer of their own
# above the net layer. Each name stands for its .h and .cpp.
set(quorlen_rules_files
  dispatch/boardrequests
  dispatch/boardrules
  dispatch/carstaterules
  dispatch/dispatchrules
  dispatch/monitorrules
  dispatch/receiptrules
  dispatch/tasklistrules
  dispatch/tasknotes
  records/contractrules
  records/recordrules
  records/taskrules)
