let runs = [];
async function loadLibrary() {
  const {data} = await api("GET", "/api/library");
  const example = document.getElementById("new-example");
  for (const e of data.examples) example.appendChild(element("option", {value: e.id}, e.id + (e.title ? ": " + e.title : "")));
  const cultivar = document.getElementById("new-cultivar");
  for (const c of data.cultivars) cultivar.appendChild(element("option", {value: c.id, title: c.description}, c.name + " (" + c.id + ")"));
}
function redraw() {
  const head = document.getElementById("yield-head");
  head.textContent = "Lint yield (" + unitOf(LABELS.sections.figures.yield_bales_per_acre) + ")";
  const body = document.querySelector("#runs tbody"); body.innerHTML = "";
  const base = document.getElementById("sweep-base"); const chosen = base.value; base.innerHTML = "";
  for (const run of runs) {
    const row = body.insertRow(); row.dataset.name = run.name;
    const box = element("input", {type: "checkbox", class: "choose", value: run.name});
    row.insertCell().appendChild(box);
    const link = element("a", {href: "/runs/" + encodeURIComponent(run.name) + "/workbench", class: "run-link"}, run.name);
    row.insertCell().appendChild(link);
    row.insertCell().textContent = run.state;
    const y = run.figures && run.figures.yield_bales_per_acre;
    const cell = row.insertCell(); cell.className = "number yield";
    cell.textContent = typeof y === "number" ? shown(inUnits(y, "yield_bales_acre"), 3) : "";
    const actions = row.insertCell();
    const rename = element("button", {class: "rename"}, "Rename");
    rename.onclick = () => renameRun(run.name);
    const remove = element("button", {class: "delete"}, "Delete");
    remove.onclick = () => deleteRun(run.name);
    actions.appendChild(element("a", {href: "/runs/" + encodeURIComponent(run.name)}, "inputs"));
    actions.append(" ", rename, " ", remove);
    base.appendChild(element("option", {value: run.name}, run.name));
  }
  if (chosen) base.value = chosen;
}
async function loadRuns() {
  const {data} = await api("GET", "/api/runs"); runs = data.runs; redraw();
}
async function renameRun(name) {
  const to = prompt("Rename run " + name + " to:", name + "-2");
  if (!to || !confirm("Rename run " + name + " to " + to + "?")) return;
  const r = await api("POST", "/api/runs/" + encodeURIComponent(name) + "/rename", {name: to, confirm: name});
  document.getElementById("runs-error").textContent = r.ok ? "" : problems(r.data);
  loadRuns();
}
async function deleteRun(name) {
  if (!confirm("Delete run " + name + " with all its inputs and outputs? This cannot be undone.")) return;
  const r = await api("DELETE", "/api/runs/" + encodeURIComponent(name), {confirm: name});
  document.getElementById("runs-error").textContent = r.ok ? "" : problems(r.data);
  loadRuns();
}
document.getElementById("create").onclick = async () => {
  const body = {name: document.getElementById("new-name").value,
                example: document.getElementById("new-example").value};
  const cultivar = document.getElementById("new-cultivar").value;
  if (cultivar) body.cultivar = cultivar;
  const r = await api("POST", "/api/runs", body);
  if (r.ok) location.href = r.data.url; else document.getElementById("new-error").textContent = problems(r.data);
};
document.getElementById("compare").onclick = () => {
  const chosen = [...document.querySelectorAll("input.choose:checked")].map(e => e.value);
  if (!chosen.length) { document.getElementById("runs-error").textContent = "choose runs to compare"; return; }
  location.href = "/compare?runs=" + chosen.map(encodeURIComponent).join(",");
};
function values(text, factor) {
  return text.split(/[\s,]+/).filter(v => v).map(v => /date/.test(factor) ? v : Number(v));
}
async function loadSweeps() {
  const {data} = await api("GET", "/api/sweeps");
  for (const select of document.querySelectorAll("select.factor")) {
    if (select.dataset.filled) continue;
    select.dataset.filled = "1";
    for (const f of data.factors) select.appendChild(element("option", {value: f}, f));
  }
  const body = document.querySelector("#sweeps tbody"); body.innerHTML = "";
  for (const s of data.sweeps) {
    const row = body.insertRow();
    row.insertCell().appendChild(element("a", {href: "/sweeps/" + encodeURIComponent(s.name), class: "sweep-link"}, s.name));
    row.insertCell().textContent = s.base; row.insertCell().textContent = (s.factors || []).join(" × ");
    row.insertCell().textContent = s.runs; row.insertCell().textContent = s.state;
  }
}
document.getElementById("sweep-start").onclick = async () => {
  const factors = [];
  for (const i of [1, 2]) {
    const factor = document.getElementById("sweep-factor-" + i).value;
    if (factor) factors.push({factor, values: values(document.getElementById("sweep-values-" + i).value, factor)});
  }
  const body = {name: document.getElementById("sweep-name").value,
                base: document.getElementById("sweep-base").value, factors};
  const r = await api("POST", "/api/sweeps", body);
  if (r.ok) location.href = "/sweeps/" + encodeURIComponent(body.name);
  else document.getElementById("sweep-error").textContent = problems(r.data);
};
unitsReady.then(() => { loadLibrary(); loadRuns(); loadSweeps(); });
