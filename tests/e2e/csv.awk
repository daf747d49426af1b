# CSV reading for the awk programs of the e2e scripts (awk -f csv.awk -f program): parse(line)
# splits one line into fld[1..n], quotes undone and doubled quotes made single, and returns n.
function parse(line,   i, c, f, q) {
  n = 0; f = ""; q = 0
  for (i = 1; i <= length(line); i++) {
    c = substr(line, i, 1)
    if (c == "\"") { if (q && substr(line, i + 1, 1) == "\"") { f = f "\""; i++ } else q = !q }
    else if (c == "," && !q) { fld[++n] = f; f = "" }
    else f = f c
  }
  fld[++n] = f
  return n
}
