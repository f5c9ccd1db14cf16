function post(url, params, update, disable, loading, success_callback) {
	$j.ajax({
		url: url,
		type: 'POST',
		data: params,
		dataType: 'text',
		beforeSend: function() {
			$j('#' + update).removeClass('alert-danger');
			if($j('#' + disable).length) $j('#' + disable).prop('disabled', true);
			if($j('#' + loading).length && update != loading)
				$j('#' + loading).html('<div style="direction: ltr;"><i class="glyphicon glyphicon-refresh loop-rotate"></i> ' + Dravona.Translate._map['Loading ...'] + '</div>');
		},
		success: function(resp) {
			if($j('#' + update).length) $j('#' + update).html(resp);
			// a callback given runs instead of refreshing calculated fields
			if(success_callback !== undefined && success_callback !== null) success_callback();
			else if(Dravona.calculatedFields) Dravona.calculatedFields.init();
		},
		error: function(xhr, status, error) {
			if(!$j('#' + update).length) return;
			$j('#' + update).addClass('alert-danger').html(xhr.responseText || error);
		},
		complete: function() {
			if($j('#' + disable).length) $j('#' + disable).prop('disabled', false);
			if($j('#' + loading).length && update != loading) $j('#' + loading).html('');
		}
	});
}

function post2(url, params, notify, disable, loading, redirectOnSuccess) {
	$j.ajax({
		url: url,
		type: 'POST',
		data: params,
		dataType: 'text',
		beforeSend: function() {
			if($j('#' + disable).length) $j('#' + disable).prop('disabled', true);
			if($j('#' + loading).length) $j('#' + loading).show();
		},
		success: function(resp) {
			var notifyElm = $j('#' + notify);
			if(notifyElm.length) notifyElm.removeClass('alert-danger').show().html(resp);

			// a reply holding the error marker is a failure: keep it on screen
			if(resp.indexOf(Dravona.Translate._map['error:']) >= 0) {
				notifyElm.addClass('alert-danger');
				return;
			}

			if(redirectOnSuccess !== undefined) {
				window.location = redirectOnSuccess;
				return;
			}

			if(notifyElm.length) setTimeout(function() { notifyElm.hide(); }, 15000);
		},
		error: function(xhr, status, error) {
			var notifyElm = $j('#' + notify);
			if(notifyElm.length) notifyElm.addClass('alert-danger').show().html(xhr.responseText || error);
		},
		complete: function() {
			$j('#' + disable).prop('disabled', false);
			$j('#' + loading).hide();
		}
	});
}

/* widely used passwords that passwordStrength() penalizes */
function getCommonPasswords() {
	return [
		'123456', '12345678', '123456789', '1234567890', '12345', '111111', '000000', '654321', '987654321',
		'qwerty', 'qwertyuiop', 'asdfgh', 'asdfghjkl', 'zxcvbnm', '1q2w3e4r',
		'password', 'password1', 'passw0rd', 'letmein', 'welcome', 'welcome1', 'admin', 'master',
		'monkey', 'dragon', 'football', 'baseball', 'sunshine', 'iloveyou', 'princess'
	];
}

function passwordStrength(password, username = '') {
	const minLength = 8;
	var score = 0;

	password = (password === undefined || password === null) ? '' : String(password);
	username = (username === undefined || username === null) ? '' : String(username);
	var lowerPassword = password.toLowerCase();

	// a password holding the user name is easy to guess
	if(username.length && lowerPassword.indexOf(username.toLowerCase()) >= 0) score -= 5;

	if(password.length < minLength) score -= 3;
	else if(password.length >= 12) score += 5;
	else score += 3;

	if(/[0-9]/.test(password)) score += 2;
	if(/[!@#$%^&*?_~]/.test(password)) score += 3;
	if(/[a-z]/.test(password) && /[A-Z]/.test(password)) score += 3;

	// the same character three or more times in a row
	var hasRepeatedSequences = /(.)\1\1/.test(password);
	if(hasRepeatedSequences) score -= 2;

	if(getCommonPasswords().indexOf(lowerPassword) >= 0) score -= 5;

	if(score < 0) score = 0;

	if(score >= 9) return 'strong';
	if(score >= 6) return 'good';
	return 'weak';
}

function validateEmail(email) {
	var re = /^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$/;
	return re.test(email === undefined || email === null ? '' : String(email));
}
function loadScript(jsUrl, cssUrl, callback) {
	var head = document.getElementsByTagName('head')[0];
	var script = document.createElement('script');
	script.type = 'text/javascript';
	script.src = jsUrl;

	// the style sheet goes in at once; the callback waits for the script
	if(cssUrl != '') {
		var link = document.createElement('link');
		link.href = cssUrl;
		link.rel = 'stylesheet';
		link.type = 'text/css';
		head.appendChild(link);
	}

	script.onload = callback;
	head.appendChild(script);
}

