// What every page of the studio shares: requests to the JSON interface. A request that changes
// anything carries the server's token (from this page's own HTML) and a JSON body.
const STUDIO_TOKEN = document.querySelector("meta[name=studio-token]").content;

function studioRequest(method, url, body, headers) {
  const options = {method, headers: Object.assign({}, headers || {}),
                   credentials: "same-origin"};
  if (method !== "GET" && method !== "HEAD") {
    options.headers["Content-Type"] = "application/json";
    options.headers["X-Studio-Token"] = STUDIO_TOKEN;
    options.body = JSON.stringify(body === undefined ? {} : body);
  }
  return fetch(url, options);
}
