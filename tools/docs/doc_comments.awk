# Doxygen's input filter for the headers: their plain // comments read as documentation, with the
# files themselves unchanged and every line kept in its place.
#   the comment block that opens the file     its description (/// ... @file)
#   a comment line at file, namespace,         ///: documents the declaration that follows
#     extern "C", struct or enum scope
#   a comment after code at such a scope       ///<: documents the member on that line, with the
#     (and comment lines under it that start   comment lines that continue it
#     in its column)
#   a comment over several declarations        one member group (/** @{ */ ... /** @} */): the
#     with no blank line between them, the      comment documents each of them
#     first without a comment of its own
# Comments inside function bodies and initialisers stay plain comments, as do lines already ///
# and comments after a closing brace.

# Whether the code before a `{` opens a scope that holds declarations (else a body or initialiser),
# and whether that scope is an enumeration.
function opens_scope(prefix) {
  prefix = " " prefix " "
  return prefix ~ /[^A-Za-z0-9_](namespace|struct|class|union|enum)[^A-Za-z0-9_]/ ||
         prefix ~ /extern "C"/
}
function opens_enum(prefix) {
  return (" " prefix " ") ~ /[^A-Za-z0-9_]enum[^A-Za-z0-9_]/
}

# Follows the braces of a line's code (its comment removed). Counts in `ended` the declarations
# of the run's scope (depth run_depth) that end on this line, and notes in `left` a line that
# leaves that scope and in `nested` one that opens a scope inside it.
function track(code,    i, c) {
  ended = 0
  left = 0
  nested = 0
  if (code ~ /^[ \t]*#/) {
    pending = ""
    return
  }
  code = code " "
  for (i = 1; i <= length(code); i++) {
    c = substr(code, i, 1)
    if (c == "{") {
      depth++
      body[depth] = !opens_scope(pending) || (depth > 1 && body[depth - 1])
      is_enum[depth] = !body[depth] && opens_enum(pending)
      if (depth == run_depth + 1 && !body[depth]) nested = 1
      pending = ""
    } else if (c == "}") {
      if (depth == run_depth + 1 && body[depth]) ended++
      if (depth == run_depth) left = 1
      if (depth > 0) depth--
      pending = ""
    } else if (c == ";") {
      if (depth == run_depth) ended++
      pending = ""
    } else if (c == "," && depth == run_depth && depth > 0 && is_enum[depth]) {
      ended++
      pending = pending c
    } else {
      pending = pending c
    }
  }
}

# Writes the held lines, as one member group when a comment block is followed by more than one
# declaration.
function flush(    i) {
  if (count > 0 && decls > 1 && last_decl > 0 && !own_doc) {
    code_of[1] = "/** @{ */ " code_of[1]
    code_of[last_decl] = code_of[last_decl] " /** @} */" (comment_of[last_decl] == "" ? "" : " ")
  }
  for (i = 1; i <= count; i++) print code_of[i] comment_of[i]
  count = 0
  decls = 0
  last_decl = 0
  own_doc = 0
  commenting = 0
  grouping = 0
}

function hold(code, comment) {
  count++
  code_of[count] = code
  comment_of[count] = comment
}

BEGIN { opening = 1; depth = 0; pending = ""; run_depth = -1 }

{
  line = $0
  if (opening && line ~ /^\/\/([^\/]|$)/) {
    sub(/^\/\//, "///", line)
    head = head (head == "" ? "" : "\n") line
    next
  }
  if (opening) {
    opening = 0
    if (head != "") print head " @file"
  }

  in_body = depth > 0 && body[depth]
  position = index(line, "//")
  code = position == 0 ? line : substr(line, 1, position - 1)
  comment = position == 0 ? "" : substr(line, position)
  # A comment alone on its line under a comment after code, starting in the same column, goes on
  # with that comment.
  continued = code !~ /[^ \t]/ && position == trailing_column && position > 0
  if (comment != "" && !in_body && comment !~ /^\/\/\// && code !~ /^[ \t]*}/)
    sub(/^\/\//, code ~ /[^ \t]/ || continued ? "///<" : "///", comment)
  full_comment = code !~ /[^ \t]/ && comment ~ /^\/\/\/[^<]/
  if (!(code ~ /[^ \t]/ && comment != "") && !continued) trailing_column = 0
  else if (!continued) trailing_column = position

  if (!in_body && full_comment) {
    # A comment line: it starts a run, or continues the comment block of one.
    if (grouping && !commenting) flush()
    if (!grouping) {
      grouping = 1
      commenting = 1
      run_depth = depth
    }
    hold(code, comment)
    next
  }
  if (!grouping) {
    run_depth = -1
    track(code)
    print code comment
    next
  }
  if (code !~ /[^ \t]/ || code ~ /^[ \t]*#/) {
    flush()
    run_depth = -1
    track(code)
    print code comment
    next
  }
  commenting = 0
  track(code)
  if (left) {
    flush()
    run_depth = -1
    print code comment
    next
  }
  if (nested) {
    # A scope opened under the run (a namespace of a register's fields, a struct) ends the run.
    flush()
    run_depth = -1
    print code comment
    next
  }
  hold(code, comment)
  if (decls == 0 && comment != "") own_doc = 1
  if (ended > 0) {
    decls += ended
    last_decl = count
  }
}

END {
  if (opening && head != "") print head " @file"
  flush()
}
