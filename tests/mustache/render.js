// Renders each {template, view} read as JSON from standard input with
// mustache.js, nothing escaped, and writes the texts as JSON.
const mustache = require("mustache");

mustache.escape = (text) => text;
let input = "";
process.stdin.on("data", (chunk) => { input += chunk; });
process.stdin.on("end", () => {
  const cases = JSON.parse(input);
  process.stdout.write(JSON.stringify(cases.map((c) => mustache.render(c.template, c.view))));
});
