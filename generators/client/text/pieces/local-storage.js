/* browser local storage under the application's own key prefix */
Dravona.localStorage = class {
	static prefix = ((Dravona.config && Dravona.config.appTitle !== undefined && Dravona.config.appTitle !== null) ? Dravona.config.appTitle : 'app') + '-';

	static setItem(key, value) {
		var fullKey = this.prefix + key;
		try {
			localStorage.setItem(fullKey, JSON.stringify(value));
		} catch(e) {
			console.error('Error storing value for key "' + fullKey + '":', e);
		}
	}

	static getItem(key) {
		var value = localStorage.getItem(this.prefix + key);
		if(value === null) return null;
		try {
			return JSON.parse(value);
		} catch(e) {
			return value;
		}
	}

	static removeItem(key) {
		localStorage.removeItem(this.prefix + key);
	}

	static ownKeys() {
		var keys = [];
		for(var i = 0; i < localStorage.length; i++) {
			var key = localStorage.key(i);
			if(key !== null && key.indexOf(this.prefix) === 0) keys.push(key);
		}
		return keys;
	}

	static clear() {
		this.ownKeys().forEach(function(key) { localStorage.removeItem(key); });
	}

	static findKeys(pattern) {
		if(!(pattern instanceof RegExp)) pattern = new RegExp(pattern);
		var found = [];
		this.ownKeys().forEach((fullKey) => {
			var key = fullKey.substring(this.prefix.length);
			var match = key.match(pattern);
			if(match) found.push({ key: key, value: this.getItem(key), match: match });
		});
		return found;
	}
};

